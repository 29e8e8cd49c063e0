// Telling a launcher script from the program it starts.
#include <gtest/gtest.h>

#include "engine/programs/launcher_hint.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

// Shell scripts are those whose first line starts with #! and names sh or bash, either directly (a
// space after #! is allowed) or through env, with or without options such as -S. A python
// interpreter, or a path that only begins with the letters of a shell, does not count; neither
// does text with no #! line, binary bytes or an empty file.
TEST(LauncherHintTest, AShellScriptIsOneWhoseFirstLineNamesAShell) {
    test::TTempDir dir;
    const std::pair<const char*, bool> cases[] = {
        {"#!/bin/sh\nexec python3 \"$@\"\n", true},
        {"#! /usr/bin/bash -e\n", true},
        {"#!/usr/bin/env bash\n", true},
        {"#!/usr/bin/env -S bash -e\n", true},
        {"#!/usr/bin/python3\nprint(1)\n", false},
        {"#!/usr/bin/env python3\n", false},
        {"#!/bin/shell-of-my-own\n", false},
        {"\x7f"
         "ELF\x02\x01\x01",
         false},
        {"echo no first line\n", false},
        {"", false},
    };
    // Every case overwrites the same file, so each check sees only that case's text, and the text
    // is printed when a check fails.
    for (const auto& [text, shell] : cases) {
        test::WriteFile(dir / "program", text);
        EXPECT_EQ(IsShellScript(dir / "program"), shell) << text;
    }
    // A path that does not exist gives false rather than an error.
    EXPECT_FALSE(IsShellScript(dir / "missing"));
}

}  // namespace
}  // namespace tavro
