// The main() of the benchmarks that need widgets: the application object on
// the offscreen platform (unless QT_QPA_PLATFORM names another), then every
// benchmark of the program.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#define QVL_QT_BENCHMARK_MAIN()                                                                       \
  int main(int argc, char** argv) {                                                                   \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");      \
    benchmark::Initialize(&argc, argv);                                                               \
    QApplication app(argc, argv);                                                                     \
    benchmark::RunSpecifiedBenchmarks();                                                              \
    benchmark::Shutdown();                                                                            \
    return 0;                                                                                         \
  }
