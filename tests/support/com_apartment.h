// COM for the calling thread while the object lives, as the main window sets
// it up for the camera's search on Windows; nothing elsewhere.
#pragma once

#ifdef _WIN32
#include <objbase.h>

class ComApartment {
 public:
  ComApartment() : started_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComApartment() {
    if (started_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool started_;
};
#else
class ComApartment {
 public:
  ComApartment() {}
};
#endif
