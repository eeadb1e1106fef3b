// Puts the program's version into its own executable where GetFileVersion
// finds it on systems without version resources. Use once, in the file that
// holds main():  VEK_VERSION_BLOCK(1, 0, 0, 0)
#pragma once

#define VEK_VB_LO(v) static_cast<unsigned char>((v) & 0xFF)
#define VEK_VB_HI(v) static_cast<unsigned char>(((v) >> 8) & 0xFF)
#define VEK_VB_NLO(v) static_cast<unsigned char>(~(v) & 0xFF)
#define VEK_VB_NHI(v) static_cast<unsigned char>((~(v) >> 8) & 0xFF)

// Marker, the four parts (little-endian 16-bit), then their complements so a
// stray copy of the marker is never taken for a version.
#if defined(__GNUC__) || defined(__clang__)
#define VEK_VB_USED __attribute__((used))
#else
#define VEK_VB_USED
#endif
#define VEK_VERSION_BLOCK(major, minor, release, build)                                                   \
  extern "C" VEK_VB_USED const unsigned char vekVersionBlock[] = {                                         \
      0x7F, 'V', 'E', 'K', '-', 'V', 'E', 'R', 'S', 'I', 'O', 'N', '-', 'B', 'L', 'K',                      \
      VEK_VB_LO(major), VEK_VB_HI(major), VEK_VB_LO(minor), VEK_VB_HI(minor),                               \
      VEK_VB_LO(release), VEK_VB_HI(release), VEK_VB_LO(build), VEK_VB_HI(build),                           \
      VEK_VB_NLO(major), VEK_VB_NHI(major), VEK_VB_NLO(minor), VEK_VB_NHI(minor),                           \
      VEK_VB_NLO(release), VEK_VB_NHI(release), VEK_VB_NLO(build), VEK_VB_NHI(build)};
