// The school, cashier and ledger commands behind one local bridge, with a
// signed-up owner of one school.
#pragma once

#include <string>

#include "accounting/ledger_harness.hpp"
#include "school/terms.hpp"

namespace vk::school {
void register_commands(bridge::Registry&);
}
namespace vk::finance {
void register_commands(bridge::Registry&);
}

namespace vk::testing {

class SchoolTest : public ::testing::Test {
 protected:
  Ledger l{{school::register_commands, finance::register_commands, accounting::register_commands}};
  std::string org = l.sign_up("head@school.test", "Hill School");
  school::SchoolTerm term = school::current_school_term();

  json::value create_class(const std::string& input) { return l.ok("school_create_class_cmd", "{\"input\":" + input + "}"); }
  json::value create_student(const std::string& input) {
    return l.ok("school_create_student_cmd", "{\"input\":" + input + "}");
  }
  json::value pay(const std::string& data) {
    return l.ok("finance_create_cashier_transaction_cmd", "{\"data\":" + data + "}");
  }
  // The year and number of the current term with another year.
  std::string term_of_year(int years_back) const {
    return std::to_string(std::stoi(term.id.substr(0, 4)) - years_back) + term.id.substr(4);
  }
};

}  // namespace vk::testing
