#pragma once

// The frame of the benchmark programs that make widgets: the benchmarks run
// inside a QApplication, and every widget they made is destroyed before it.

#include "pathmodel/HugePages.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace benchapp {

// An object of the benchmarks made on first use, so that a run filtered to
// other benchmarks never makes it; reset() destroys it, which must happen
// before the application goes when it holds widgets.
template <typename T> class MadeOnFirstUse
{
public:
    T& operator()()
    {
        if (!object_) {
            object_ = std::make_unique<T>();
        }
        return *object_;
    }

    void reset() { object_.reset(); }

private:
    std::unique_ptr<T> object_;
};

// The whole of main: runs the benchmarks the command line asks for, those
// registered before and those registerBenchmarks adds once the command line
// is read, then calls release to destroy what they left standing while the
// application still exists.
inline int runBenchmarks(int& argc, char** argv, const std::function<void()>& registerBenchmarks,
                         const std::function<void()>& release)
{
    HugePages::keepFreedMemory();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (registerBenchmarks) {
        registerBenchmarks();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    release();
    return 0;
}

} // namespace benchapp
