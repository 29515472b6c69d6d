#pragma once
// A run's setup that prints Code 39 in the variant given, for the tests of
// the readers and jobs that take a whole setup.

#include "label/label_setup.h"

namespace sw::test {

inline LabelSetup Code39Setup(const Code39Options& options) {
  LabelSetup setup;
  setup.code39 = options;
  return setup;
}

}  // namespace sw::test
