// Widget tests that need OpenGL: the OpenGL driver and Qt's accessibility
// bridge drop a few blocks of their own as the process ends. The leak check
// runs here instead, once every test is done and while the application and
// its OpenGL connection still hold everything they own, so it reports exactly
// what the tests leaked.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class GLLeakCheck : public ::testing::Environment
{
public:
    void TearDown() override
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_do_leak_check();
#endif
    }
};

const auto* const leakCheck = ::testing::AddGlobalTestEnvironment(new GLLeakCheck);

} // namespace
