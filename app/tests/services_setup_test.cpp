#include "app/services_setup.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/cli_texts.h"
#include "core/net/net_texts.h"
#include "platform/text/ui_language.h"

namespace orven {
namespace {

// The program's services install the shell's interface language for core's
// own texts and for the network texts, and give the previous ones back:
// nothing else sets either any more.
TEST(ProgramServices, InstallTheShellsLanguageForCoreAndNetworkTexts) {
  for (const TCliLanguage language : {TCliLanguage::Russian, TCliLanguage::Ukrainian}) {
    std::ostringstream sink;
    TCliShell shell(sink);
    shell.SetLanguage(language);
    const int uiBefore = UiLanguage();
    const int netBefore = NetTextLanguage();
    const int expected = language == TCliLanguage::Russian ? 0 : 1;
    {
      const TProgramServices services(shell);
      EXPECT_EQ(UiLanguage(), expected);
      EXPECT_EQ(NetTextLanguage(), expected);
      EXPECT_EQ(NetText("Редакция не обслуживается"),
                expected == 0 ? "Редакция не обслуживается" : "Редакція не обслуговується");
    }
    EXPECT_EQ(UiLanguage(), uiBefore);
    EXPECT_EQ(NetTextLanguage(), netBefore);
  }
}

}  // namespace
}  // namespace orven
