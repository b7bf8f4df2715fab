// Base of the JNI tests: a test fails when the JVM printed anything while it ran (CheckJNI
// reports misuse as warnings on the VM's output).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/jni/jvm.h"

namespace jni_test {

class JvmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vm();
        mark_ = vm_output().size();
    }
    void TearDown() override {
        EXPECT_EQ(vm_output().substr(mark_), "") << "the JVM reported misuse";
    }

  private:
    size_t mark_ = 0;
};

}  // namespace jni_test
