// The program's version: one text for the sign-on and the host tools.
#pragma once

// A literal, so that start-up can join it into its sign-on text.
#define TOPICPOP_VERSION "Version 2.10."

constexpr char version_text[] = TOPICPOP_VERSION;
