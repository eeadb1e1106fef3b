// Puts the program's version into its own executable where GetFileVersion
// finds it on systems without version resources. Use once, in the file that
// holds main():  QVL_VERSION_BLOCK(1, 0, 0, 0)
#pragma once

#define QVL_VB_LO(v) static_cast<unsigned char>((v) & 0xFF)
#define QVL_VB_HI(v) static_cast<unsigned char>(((v) >> 8) & 0xFF)
#define QVL_VB_NLO(v) static_cast<unsigned char>(~(v) & 0xFF)
#define QVL_VB_NHI(v) static_cast<unsigned char>((~(v) >> 8) & 0xFF)

// Marker, the four parts (little-endian 16-bit), then their complements so a
// stray copy of the marker is never taken for a version.
#if defined(__GNUC__) || defined(__clang__)
#define QVL_VB_USED __attribute__((used))
#else
#define QVL_VB_USED
#endif
#define QVL_VERSION_BLOCK(major, minor, release, build)                                                   \
  extern "C" QVL_VB_USED const unsigned char vekVersionBlock[] = {                                         \
      0x7F, 'V', 'E', 'K', '-', 'V', 'E', 'R', 'S', 'I', 'O', 'N', '-', 'B', 'L', 'K',                      \
      QVL_VB_LO(major), QVL_VB_HI(major), QVL_VB_LO(minor), QVL_VB_HI(minor),                               \
      QVL_VB_LO(release), QVL_VB_HI(release), QVL_VB_LO(build), QVL_VB_HI(build),                           \
      QVL_VB_NLO(major), QVL_VB_NHI(major), QVL_VB_NLO(minor), QVL_VB_NHI(minor),                           \
      QVL_VB_NLO(release), QVL_VB_NHI(release), QVL_VB_NLO(build), QVL_VB_NHI(build)};
