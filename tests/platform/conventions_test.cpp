/*
 * Checks which data directories are chosen from the XDG variables and which defaults step in. Each
 * table row sets one variable through a ScopedEnv that lives for one turn of the loop, so the rows
 * do not affect each other.
 */
#include "platform/core/conventions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name)
    {
        // The old value is copied into a string, since setenv may make the pointer from getenv
        // invalid. A variable that was not set leaves old_ without a value, and the destructor
        // then unsets it again.
        if (const char* old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }

    const char* name_;
    std::optional<std::string> old_;
};

TEST(XdgDirectories, FullPathsCountAndRelativeOnesAreIgnored)
{
    ScopedEnv home("HOME", "/home/ala");
    // A relative path such as dane is passed over and the default is built from HOME, giving
    // /home/ala/.local/share.
    const struct {
        std::optional<std::string> dataHome;
        std::string expected;
    } homes[] = {
        {"/tmp/dane", "/tmp/dane"},
        {"dane", "/home/ala/.local/share"},
        {"", "/home/ala/.local/share"},
        {std::nullopt, "/home/ala/.local/share"},
    };
    for (const auto& c : homes) {
        ScopedEnv data("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(platform::UserDataHome(), c.expected) << c.dataHome.value_or("(unset)");
        EXPECT_EQ(platform::DataDirectory(), c.expected + "/sakwator");
    }

    // Relative and empty parts drop out one by one; the defaults come in when no full path is
    // left.
    const struct {
        std::optional<std::string> dataDirs;
        std::vector<std::string> expected;
    } dirs[] = {
        {"/opt/share:wzgledny::/usr/share", {"/opt/share", "/usr/share"}},
        {"wzgledny", {"/usr/local/share", "/usr/share"}},
        {std::nullopt, {"/usr/local/share", "/usr/share"}},
    };
    for (const auto& c : dirs) {
        ScopedEnv data("XDG_DATA_DIRS", c.dataDirs);
        EXPECT_EQ(platform::SystemDataDirectories(), c.expected) << c.dataDirs.value_or("(unset)");
    }
}

} // namespace
