#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

// The application is made when the tests run, not when they are listed, so that listing
// needs no display platform.
class ApplicationEnvironment : public testing::Environment
{
public:
    ApplicationEnvironment(int &argc, char **argv)
        : m_argc(argc)
        , m_argv(argv)
    {
    }
    void SetUp() override { m_app = std::make_unique<QApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int &m_argc;
    char **m_argv;
    std::unique_ptr<QApplication> m_app;
};

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment(argc, argv));
    return RUN_ALL_TESTS();
}
