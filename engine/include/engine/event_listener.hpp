#pragma once
// What every listener of touches or keys has: it can be switched off and on.

namespace engine {

class EventListener {
public:
  virtual ~EventListener() = default;
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

private:
  bool enabled_ = true;
};

} // namespace engine
