#pragma once
// Driving the real program's menu in a pseudo-terminal, as a user would,
// for the end-to-end tests.

#include <string>

#include "pty_session.h"

namespace sw::test {

// The main menu waits in its option field.
bool MenuShown(const VtermScreen& screen);
// Picks a choice and presses Space at the label-stock prompt.
void PassLabelStockPrompt(PtySession& session, char choice);
// Picks a label job (2 or 3), passes the label-stock prompt and types the name.
void StartLabelJob(PtySession& session, char choice, const std::string& name);
// Waits for the menu, picks 4 and expects the program to end with status 0.
void EndProgram(PtySession& session);

}  // namespace sw::test
