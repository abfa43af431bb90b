#pragma once
// A private X server for one test: Xvfb at a chosen depth, on a display
// number the server picks itself among the free ones, stopped afterwards.

#include <sys/types.h>

#include <string>

namespace test_support {

class xvfb_server {
public:
    // Returns once the server accepts connections; throws when it does not
    // come up.
    explicit xvfb_server(int depth, int width = 640, int height = 480);
    ~xvfb_server();
    xvfb_server(const xvfb_server&) = delete;
    xvfb_server& operator=(const xvfb_server&) = delete;

    // ":N"
    const std::string& display_name() const { return display_name_; }
    // For run_options::environment.
    std::string display_variable() const { return "DISPLAY=" + display_name_; }

private:
    void stop();

    pid_t pid_ = -1;
    std::string display_name_;
};

}  // namespace test_support
