// The accounting and finance commands behind one local bridge, with a
// signed-up owner of one organisation.
#pragma once

#include <string>
#include <vector>

#include "accounting/ledger_harness.hpp"

namespace vk::finance {
void register_commands(bridge::Registry&);
}

namespace vk::testing {

class BooksTest : public LedgerTest {
 protected:
  BooksTest() : LedgerTest({accounting::register_commands, finance::register_commands}) {}

  // Each journal entry's sourceRef, in stored order.
  std::vector<std::string> refs() {
    std::vector<std::string> out;
    for (const auto& e : l.docs("journal_entries")) out.push_back(str(e, "sourceRef"));
    return out;
  }
};

}  // namespace vk::testing
