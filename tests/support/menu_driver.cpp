/*
 * Sends keys to the program and waits for the prompt that each later answer belongs to. The first
 * choice goes out without a wait, so the menu must already be up.
 */
#include "menu_driver.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

namespace sw::test {

bool MenuShown(const VtermScreen& screen) { return screen.Text(33, 18, 17) == "ENTER AN OPTION ."; }

void PassLabelStockPrompt(PtySession& session, char choice) {
  session.Send(std::string(1, choice) + "\r");
  ASSERT_TRUE(session.WaitForText(15, 12, "PLACE STANDARD ONE ACROSS MAILING LABELS IN THE PRINTER"))
      << session.Dump();
  session.Send(" ");
}

void StartLabelJob(PtySession& session, char choice, const std::string& name) {
  PassLabelStockPrompt(session, choice);
  ASSERT_TRUE(session.WaitForText(23, 10, "ENTER NAME TO APPEAR ON TOP OF LABEL:")) << session.Dump();
  session.Send(name + "\r");
}

void EndProgram(PtySession& session) {
  // A job may still be running, so the menu gets 30 s instead of the usual 5 s.
  ASSERT_TRUE(session.WaitFor(MenuShown, 30000ms)) << session.Dump();
  session.Send("4\r");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

}  // namespace sw::test
