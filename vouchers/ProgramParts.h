#pragma once
// What the program puts together before start-up: the data module's shell hooks
// and rules, and the windows of every subsystem registered by name (start-up
// then creates the long-lived ones). The program and its start-up test share it.
class DataModule;

void InstallProgramParts(DataModule &dataModule);
