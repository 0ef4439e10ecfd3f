#pragma once
// Files dragged onto the window from the desktop, as the platform reports them to the shell.
#include <string>
#include <vector>

namespace shell::platform {

// A point of the page, in its CSS pixels.
struct page_point {
    double x = 0, y = 0;
};

// Main thread; the platform catches what these throw.
class drop_sink {
  public:
    virtual ~drop_sink() = default;
    // A drag of these local files came in; answers whether the page follows it (else the platform lets it
    // go).
    virtual bool enter(page_point at, const std::vector<std::string>& paths) = 0;
    virtual void over(page_point at) = 0;
    virtual void leave() = 0;
    // The files were dropped; `followed` tells whether enter() took the drag. Answers whether they were
    // taken.
    virtual bool drop(page_point at, const std::vector<std::string>& paths, bool followed) = 0;
};

}  // namespace shell::platform
