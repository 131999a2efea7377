// Sets an environment variable for a test's lifetime, restoring the old value after.
#pragma once

#include <cstdlib>
#include <string>

namespace testing_support {

struct Env {
    Env(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~Env() {
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;
    const char* name_;
    std::string old_;
};

} // namespace testing_support
