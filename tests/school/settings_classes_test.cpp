/*
 * Drives the settings and class commands through the fixture's bridge and checks the replies
 * against the stored documents. Several replies carry no data, so the store is read directly to
 * see what a command left behind. Fields are often joined into one string, so a single expectation
 * covers several of them in the order written. Steps within a test build on each other: settings
 * saved first decide the level of a class created later, and putting a collection replaces its
 * former content. Documents of an organisation named other are planted to show that they neither
 * count nor change.
 */
#include <gtest/gtest.h>

#include "school_fixture.hpp"

namespace vk::testing {
namespace {

class SchoolSettingsTest : public SchoolTest {};

TEST_F(SchoolSettingsTest, ADefaultStandsInUntilTheFirstSaveWhichLaterSavesReplace) {
  json::value d = l.ok("school_get_settings_cmd");
  EXPECT_EQ(text_of(d.at("enabledLevels")) + str(d, "defaultLevel") + str(d, "orgId"),
            R"(["primary","high_school","tertiary"]primary)" + org);
  // No _id and an empty collection together show that the default is made up for the reply and
  // that reading it stores nothing.
  EXPECT_FALSE(d.get_object().contains("_id"));
  EXPECT_TRUE(l.docs("school_settings").empty());
  EXPECT_EQ(text_of(l.ok("school_get_settings_cmd", "{\"orgId\":\"" + org + "\"}").at("enabledLevels")),
            text_of(d.at("enabledLevels")));
  EXPECT_EQ(l.fail("school_get_settings_cmd", R"({"orgId":"other"})"), "Cannot access another organization");

  // The cases run in order against one stored document. The first drops the repeated tertiary, the
  // misspelt Primary and the 5, but keeps the order given; its default is primary although
  // tertiary comes first. The second asks for a default that is not enabled and gets primary, the
  // third has only high_school to fall back on, and an empty list means all three levels. A blank
  // or non-text name reads as empty, so Hill does not outlive the second save.
  struct Case { const char* input; const char* levels; const char* def; const char* name; } cases[] = {
      {R"({"enabledLevels":["tertiary","primary","tertiary","Primary",5],"institutionName":"  Hill  ",
           "orgId":"other","_id":"x"})", R"(["tertiary","primary"])", "primary", "Hill"},
      {R"({"enabledLevels":["primary","high_school"],"defaultLevel":"tertiary","institutionName":"   "})",
       R"(["primary","high_school"])", "primary", ""},
      {R"({"enabledLevels":["high_school"],"institutionName":7})", R"(["high_school"])", "high_school", ""},
      {R"({"enabledLevels":[]})", R"(["primary","high_school","tertiary"])", "primary", ""},
  };
  std::string id, created;
  for (const auto& c : cases) {
    json::value saved = l.ok("school_update_settings_cmd", std::string("{\"input\":") + c.input + "}");
    EXPECT_EQ(text_of(saved.at("enabledLevels")) + str(saved, "defaultLevel") + str(saved, "institutionName"),
              std::string(c.levels) + c.def + c.name)
        << c.input;
    EXPECT_EQ(str(saved, "orgId"), org);
    // The first pass remembers the id and creation time; each later pass must show the same pair,
    // which proves the save updates the document instead of adding another.
    if (id.empty()) id = str(saved, "_id"), created = str(saved, "createdAt");
    EXPECT_EQ(str(saved, "_id") + str(saved, "createdAt"), id + created);
    ASSERT_EQ(l.docs("school_settings").size(), 1u);
    // The reply must be the stored document to the letter, so a caller can use it without reading
    // again.
    EXPECT_EQ(text_of(l.docs("school_settings")[0]), text_of(saved));
  }
  // A generated id has 24 characters, so the "x" sent as _id in the first case was not taken.
  EXPECT_EQ(id.size(), 24u);
  EXPECT_EQ(l.fail("school_update_settings_cmd", R"({"input":[1]})"), "Invalid settings payload");
}

// The settings hold for the whole school: a member reads them but only the
// owner saves them.
TEST_F(SchoolSettingsTest, OnlyTheOwnerSavesTheSettings) {
  // From here on the commands run as the clerk, no longer as the owner the fixture signed up.
  l.sign_in_linked_member({.email = "clerk@school.test", .password = "clerk password", .firstName = "Cal"}, org);
  EXPECT_EQ(l.fail("school_update_settings_cmd", R"({"input":{"enabledLevels":["primary"],"institutionName":"X"}})"),
            "Only the organisation owner can perform this action");
  EXPECT_TRUE(l.docs("school_settings").empty());
  EXPECT_EQ(str(l.ok("school_get_settings_cmd"), "defaultLevel"), "primary");
}

// Reading is more lenient than saving: the stored default high_school is kept although only
// tertiary is enabled, and the unknown field extra comes through. The missing updatedAt is filled
// in for the reply alone.
TEST_F(SchoolSettingsTest, StoredSettingsAreCleanedOnReadWithoutBeingWritten) {
  l.put("school_settings", with_org(R"([{"_id":"s","orgId":"{org}","enabledLevels":["tertiary"],
      "defaultLevel":"high_school","extra":1},{"_id":"t","orgId":"other","defaultLevel":"nope"}])", org));
  json::value s = l.ok("school_get_settings_cmd");
  EXPECT_EQ(str(s, "defaultLevel") + text_of(s.at("extra")), "high_school1");
  EXPECT_FALSE(str(s, "updatedAt").empty());
  EXPECT_FALSE(l.docs("school_settings")[0].get_object().contains("updatedAt"));
  // A class sent without a level takes its default from the settings. With these unreadable the
  // creation must fail and store nothing, rather than fall back to a default level.
  l.corrupt("school_settings");
  EXPECT_NE(l.fail("school_get_settings_cmd"), "");
  EXPECT_NE(l.fail("school_create_class_cmd", R"({"input":{"name":"A"}})"), "");
  EXPECT_TRUE(l.docs("school_classes").empty());
}

class SchoolClassesTest : public SchoolTest {};

// An existing class blocks a starter class only if level, name and school all agree. Case is
// ignored, so GRADE 1 blue blocks its template; the leading blank in " Grade 2 Blue", the tertiary
// level of Grade 3 Blue and the other school of Grade 4 Blue each leave the template free.
TEST_F(SchoolClassesTest, StarterClassesAreAddedOncePerLevelAndName) {
  create_class(R"({"name":"GRADE 1 blue","educationLevel":"primary"})");
  create_class(R"({"name":" Grade 2 Blue","educationLevel":"primary"})");
  create_class(R"({"name":"Grade 3 Blue","educationLevel":"tertiary"})");
  // Position 1 is just after the opening bracket of the array text, so the other school's class
  // becomes the first document and the three own classes move to 1 to 3.
  l.put("school_classes", with_org(text_of(json::value(l.docs("school_classes"))), org).insert(1,
      R"({"_id":"theirs","orgId":"other","name":"Grade 4 Blue","educationLevel":"primary"},)"));
  EXPECT_EQ(l.reply_text("school_create_classes_from_templates_cmd", R"({"educationLevel":"primary"})"),
            R"({"success":true,"data":{"created":6}})");
  json::array classes = l.docs("school_classes");
  ASSERT_EQ(classes.size(), 10u);
  // Four documents were there before, so index 4 is the first of the six added and index 9 the
  // last. Their equal times show that one batch shares one timestamp.
  const json::value& g2 = classes[4];
  EXPECT_EQ(str(g2, "name") + "|" + str(g2, "gradeLevel") + "|" + text_of(g2.at("feesPerTerm")), "Grade 2 Blue|Grade 2|380.0");
  EXPECT_EQ(str(g2, "createdAt"), str(classes[9], "updatedAt"));

  // A second run must find every starter class present and leave the collection identical, times
  // included.
  auto before = l.docs("school_classes");
  EXPECT_EQ(text_of(l.ok("school_create_classes_from_templates_cmd", R"({"educationLevel":"primary"})")),
            R"({"created":0})");
  EXPECT_EQ(text_of(json::value(l.docs("school_classes"))), text_of(json::value(before)));
  // A level without templates is no error; it creates nothing.
  EXPECT_EQ(text_of(l.ok("school_create_classes_from_templates_cmd", R"({"educationLevel":"university"})")),
            R"({"created":0})");
  EXPECT_EQ(text_of(l.ok("school_create_classes_from_templates_cmd", R"({"educationLevel":"tertiary"})")),
            R"({"created":5})");
  EXPECT_EQ(text_of(l.ok("school_create_classes_from_templates_cmd", R"({"educationLevel":"high_school"})")),
            R"({"created":6})");
  // The school's own classes add up to 3 made by hand, 6 primary, 5 tertiary and 6 high school,
  // which is 20. The other school's class is left out.
  json::array listed = l.list("school_get_classes_cmd", R"({"filters":null})");
  ASSERT_EQ(listed.size(), 20u);
  EXPECT_EQ(str(listed[0], "name") + "|" + str(listed[7], "name") + "|" + str(listed[19], "name"),
            "Form 1A|GRADE 1 blue|MBA — Semester 1");
}

TEST_F(SchoolClassesTest, CreatePatchDeleteAndTheLevelFilter) {
  l.ok("school_update_settings_cmd", R"({"input":{"enabledLevels":["tertiary","primary"],"defaultLevel":"tertiary"}})");
  // The level comes from the saved default, the organisation from the session, and companyId is
  // dropped. The fee is stored as sent, even as text.
  json::value made = create_class(R"({"name":"Z","orgId":"other","companyId":"other","_id":"x","feesPerTerm":"a"})");
  EXPECT_EQ(str(made, "educationLevel") + str(made, "orgId"), "tertiary" + org);
  EXPECT_FALSE(made.get_object().contains("companyId"));
  EXPECT_EQ(text_of(made.at("feesPerTerm")), "\"a\"");
  const std::string id = str(made, "_id");
  // A null in a patch is stored as null, while ids and organisation stay as they were. The unknown
  // level x becomes primary, not the settings' default tertiary.
  EXPECT_EQ(l.reply_text("school_update_class_cmd", "{\"classId\":\"" + id +
                             R"(","input":{"room":null,"orgId":"other","companyId":"other","educationLevel":"x","_id":"y"}})"),
            R"({"success":true,"data":null})");
  json::value stored = l.docs("school_classes")[0];
  EXPECT_EQ(str(stored, "_id") + str(stored, "orgId") + str(stored, "educationLevel") + text_of(stored.at("room")),
            id + org + "primarynull");
  EXPECT_FALSE(stored.get_object().contains("companyId"));

  // This replaces the collection, so class Z is gone from the checks below.
  l.put("school_classes", with_org(R"([{"_id":"none","orgId":"{org}","name":"b"},
      {"_id":"odd","orgId":"{org}","name":"a","educationLevel":"university"},
      {"_id":"t","orgId":"{org}","name":"c","educationLevel":"tertiary"},
      {"_id":"theirs","orgId":"other","name":"d"}])", org));
  EXPECT_EQ(ids(l.ok("school_get_classes_cmd")), "odd none t ");
  // A class without a level counts as primary, but one with the unknown level university is not
  // found under that filter.
  json::array primary = l.list("school_get_classes_cmd", R"({"filters":{"educationLevel":"primary"}})");
  EXPECT_EQ(ids(json::value(primary)) + str(primary[0], "educationLevel"), "none primary");
  EXPECT_EQ(l.fail("school_get_classes_cmd", R"({"filters":{"orgId":"other"}})"), "Cannot access another organization");
  // Another school's class and one that does not exist give the same answer, so the reply does not
  // reveal which ids are in use elsewhere.
  for (const char* cls : {"theirs", "nope"}) {
    EXPECT_EQ(l.fail("school_delete_class_cmd", std::string("{\"classId\":\"") + cls + "\"}"), "Class not found");
    EXPECT_EQ(l.fail("school_update_class_cmd", std::string("{\"classId\":\"") + cls + "\",\"input\":{}}"),
              "Class not found");
  }
  EXPECT_EQ(l.fail("school_update_class_cmd", R"({"classId":"t","input":3})"), "Invalid class patch");
  EXPECT_EQ(l.fail("school_create_class_cmd", R"({"input":3})"), "Invalid class payload");
  EXPECT_EQ(l.reply_text("school_delete_class_cmd", R"({"classId":"t"})"), R"({"success":true,"data":null})");
  EXPECT_EQ(l.docs("school_classes").size(), 3u);
}

// Students keep naming their class: a class is deleted only once nobody is in
// it, so no student points at nothing and no term fee leaves the figures.
TEST_F(SchoolSettingsTest, AClassWithStudentsStays) {
  l.put("school_classes", with_org(R"([{"_id":"g1","orgId":"{org}","name":"Grade 1","feesPerTerm":500},
      {"_id":"g2","orgId":"{org}","name":"Grade 2"}])", org));
  // Students a, b and c are in g1, b through an $oid object instead of plain text, and both forms
  // count. Student e names g1 too but belongs to another school, so the count is 3, not 4.
  l.put("school_students", with_org(R"([{"_id":"a","orgId":"{org}","classId":"g1"},
      {"_id":"b","orgId":"{org}","classId":{"$oid":"g1"}},{"_id":"c","orgId":"{org}","classId":"g1"},
      {"_id":"d","orgId":"{org}","classId":"g2"},{"_id":"e","orgId":"other","classId":"g1"}])", org));
  EXPECT_EQ(l.fail("school_delete_class_cmd", R"({"classId":"g1"})"), "Move its 3 students to another class first");
  EXPECT_EQ(l.fail("school_delete_class_cmd", R"({"classId":"g2"})"), "Move its 1 student to another class first");
  EXPECT_EQ(l.docs("school_classes").size(), 2u);
  // Replacing the students leaves d alone, now in g1, so g2 is empty and may go.
  l.put("school_students", with_org(R"([{"_id":"d","orgId":"{org}","classId":"g1"}])", org));
  EXPECT_EQ(l.reply_text("school_delete_class_cmd", R"({"classId":"g2"})"), R"({"success":true,"data":null})");
  EXPECT_EQ(ids(json::value(l.docs("school_classes"))), "g1 ");
}

}  // namespace
}  // namespace vk::testing
