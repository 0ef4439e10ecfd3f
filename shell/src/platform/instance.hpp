#pragma once
// One running copy per instance id: a second start hands its activation to the running copy.
#include <string>

namespace shell::platform {

class single_instance {
  public:
    virtual ~single_instance() = default;
    // Registers this copy as `id`. True when another copy runs already: this start only activates it.
    // Where the platform cannot register, this copy runs alone and false comes back.
    virtual bool register_instance(const std::string& id) = 0;
    // Gives up the place as the running copy, so that a successor started now becomes it at once.
    virtual void release_instance() = 0;
};

}  // namespace shell::platform
