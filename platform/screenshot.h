// The screen as a PNG picture, in the VGA palette.

#pragma once

// Returns false when the file cannot be written.
bool writeScreenPng(const char* path);
