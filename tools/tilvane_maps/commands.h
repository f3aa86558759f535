// The subcommands of tilvane-maps. Each takes the arguments after its own
// name and gives the exit code.

#pragma once

int runInfo(int argc, char** argv, int first);
int runRender(int argc, char** argv, int first);
int runVerify(int argc, char** argv, int first);
int runFloor(int argc, char** argv, int first);
