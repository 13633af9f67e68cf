#pragma once

class Bell {
 public:
  virtual ~Bell() = default;
  // Sounds the bell once.
  virtual void ring() = 0;
};
