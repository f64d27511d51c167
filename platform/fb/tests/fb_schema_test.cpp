#include "platform/fb/fb_schema.h"

#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/fb/tests/fb_test_support.h"

namespace orven {
namespace {

class FbSchema : public fb_test::FbDbTest {
 protected:
  void SetUp() override {
    FbDbTest::SetUp();
    db().ExecuteImmediate("CREATE DOMAIN D_NAME AS VARCHAR(60) CHARACTER SET WIN1251");
    db().ExecuteImmediate(
        "CREATE TABLE OBJECTS (ID INTEGER NOT NULL, NAME D_NAME, PRICE NUMERIC(15,2), "
        "QTY NUMERIC(9,3) DEFAULT 0, CODE CHAR(8) CHARACTER SET NONE, DOC BLOB SUB_TYPE 1, "
        "CREATED DATE)");
    db().ExecuteImmediate("CREATE INDEX OBJECTS_NAME ON OBJECTS (NAME)");
    db().ExecuteImmediate("CREATE GENERATOR GEN_OBJECTS");
    db().ExecuteImmediate("SET GENERATOR GEN_OBJECTS TO 41");
    db().ExecuteImmediate(
        "CREATE TRIGGER OBJECTS_BI FOR OBJECTS BEFORE INSERT AS BEGIN "
        "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_OBJECTS, 1); END");
    db().ExecuteImmediate("CREATE PROCEDURE P_NOTHING AS BEGIN END");
  }
};

TEST_F(FbSchema, FindsObjectsByStoredName) {
  FbTransaction tr(db());
  EXPECT_TRUE(RelationExists(tr, "OBJECTS"));
  EXPECT_TRUE(RelationExists(tr, "objects"));  // unquoted names are stored upper-case
  EXPECT_FALSE(RelationExists(tr, "OBJECT"));
  EXPECT_TRUE(FieldExists(tr, "OBJECTS", "name"));
  EXPECT_FALSE(FieldExists(tr, "OBJECTS", "MISSING"));
  EXPECT_FALSE(FieldExists(tr, "OBJECTS", "Name "));  // not plain: taken as written
  EXPECT_TRUE(DomainExists(tr, "D_NAME"));
  EXPECT_TRUE(TriggerExists(tr, "OBJECTS_BI"));
  EXPECT_FALSE(TriggerExists(tr, "OBJECTS_BU"));
  EXPECT_TRUE(IndexExists(tr, "OBJECTS_NAME"));
  EXPECT_FALSE(IndexExists(tr, "OBJECTS_CODE"));
  EXPECT_TRUE(ProcedureExists(tr, "P_NOTHING"));
  EXPECT_TRUE(GeneratorExists(tr, "GEN_OBJECTS"));
  EXPECT_FALSE(GeneratorExists(tr, "GEN_OTHER"));
}

TEST_F(FbSchema, GeneratorValues) {
  FbTransaction tr(db());
  EXPECT_EQ(GeneratorValue(tr, "GEN_OBJECTS"), 41);
  EXPECT_EQ(GeneratorValue(tr, "gen_objects", 1), 42);
  FbStatement ins(tr, "INSERT INTO OBJECTS (NAME) VALUES ('a')");
  ins.Execute();
  EXPECT_EQ(GeneratorValue(tr, "GEN_OBJECTS"), 43);
  // Values past 32 bits pass whole.
  EXPECT_EQ(GeneratorValue(tr, "GEN_OBJECTS", 2000000000), 2000000043LL);
  EXPECT_EQ(GeneratorValue(tr, "GEN_OBJECTS", 2000000000), 4000000043LL);
  EXPECT_EQ(GeneratorValue(tr, "GEN_OBJECTS", -4000000000LL), 43);
  EXPECT_EQ(GeneratorValue(tr, "GEN_OBJECTS", 4000000000LL), 4000000043LL);
  tr.Commit();
  FbTransaction rd(db());
  EXPECT_EQ(GeneratorValue(rd, "GEN_OBJECTS"), 4000000043LL);
  EXPECT_THROW(GeneratorValue(rd, "GEN_OTHER"), EFbError);
  // Only a plain name enters the statement text.
  EXPECT_THROW(GeneratorValue(rd, "GEN_OBJECTS, 1) FROM RDB$DATABASE --"), EFbError);
  EXPECT_EQ(GeneratorValue(rd, "GEN_OBJECTS"), 4000000043LL);
}

TEST_F(FbSchema, FieldInfoDescribesTypes) {
  FbTransaction tr(db());
  struct Case {
    const char* field;
    FbFieldType type;
    const char* sql_type;
    bool not_null;
  };
  const Case cases[] = {
      {"ID", FbFieldType::kInteger, "INTEGER", true},
      {"NAME", FbFieldType::kVarchar, "VARCHAR(60)", false},
      {"PRICE", FbFieldType::kDouble, "NUMERIC(15,2)", false},
      {"QTY", FbFieldType::kInteger, "NUMERIC(9,3)", false},
      {"CODE", FbFieldType::kChar, "CHAR(8)", false},
      {"DOC", FbFieldType::kBlob, "BLOB SUB_TYPE 1", false},
      {"CREATED", FbFieldType::kTimestamp, "TIMESTAMP", false},  // DATE in dialect 1
  };
  for (const Case& c : cases) {
    const auto info = FieldInfo(tr, "OBJECTS", c.field);
    ASSERT_TRUE(info.has_value()) << c.field;
    EXPECT_EQ(info->field_type, static_cast<int>(c.type)) << c.field;
    EXPECT_EQ(info->SqlTypeText(), c.sql_type) << c.field;
    EXPECT_EQ(info->not_null, c.not_null) << c.field;
  }
  const auto name = FieldInfo(tr, "objects", "name");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->domain, "D_NAME");
  EXPECT_EQ(name->length, 60);
  EXPECT_EQ(name->char_length, 60);
  EXPECT_EQ(name->charset_id, 52);  // WIN1251
  const auto code = FieldInfo(tr, "OBJECTS", "CODE");
  EXPECT_EQ(code->charset_id, 0);  // NONE
  EXPECT_EQ(code->domain.rfind("RDB$", 0), 0u);
  EXPECT_EQ(FieldInfo(tr, "OBJECTS", "QTY")->default_source, "DEFAULT 0");
  EXPECT_FALSE(FieldInfo(tr, "OBJECTS", "PRICE")->default_source.has_value());
  EXPECT_FALSE(FieldInfo(tr, "OBJECTS", "NOPE").has_value());
}

TEST_F(FbSchema, UpgradeStepsUseDdlAndSeeTheChange) {
  {
    FbTransaction tr(db());
    EXPECT_EQ(FieldInfo(tr, "OBJECTS", "NAME")->SqlTypeText(), "VARCHAR(60)");
  }
  db().ExecuteImmediate("ALTER DOMAIN D_NAME TYPE VARCHAR(120) CHARACTER SET WIN1251");
  db().ExecuteImmediate("ALTER TABLE OBJECTS ALTER COLUMN CODE TYPE CHAR(16)");
  db().ExecuteImmediate("ALTER TABLE OBJECTS ADD NOTE VARCHAR(10)");
  db().ExecuteImmediate("COMMENT ON COLUMN OBJECTS.NOTE IS 'Примітка'");
  FbTransaction tr(db());
  EXPECT_EQ(FieldInfo(tr, "OBJECTS", "NAME")->SqlTypeText(), "VARCHAR(120)");
  EXPECT_EQ(FieldInfo(tr, "OBJECTS", "CODE")->SqlTypeText(), "CHAR(16)");
  EXPECT_TRUE(FieldExists(tr, "OBJECTS", "NOTE"));
  FbStatement st(tr,
                 "SELECT RDB$DESCRIPTION FROM RDB$RELATION_FIELDS "
                 "WHERE RDB$RELATION_NAME = 'OBJECTS' AND RDB$FIELD_NAME = 'NOTE'");
  st.Execute();
  ASSERT_TRUE(st.Fetch());
  EXPECT_EQ(st.Column(0).AsString(), "Примітка");
  // The system tables themselves refuse writes.
  FbStatement direct(tr, "UPDATE RDB$FIELDS SET RDB$FIELD_LENGTH = 200 WHERE RDB$FIELD_NAME = 'D_NAME'");
  EXPECT_THROW(direct.Execute(), EFbError);
}

TEST(FbIdentifiers, PlainNamesAreUpperCasedOthersKept) {
  struct Case {
    const char* name;
    bool plain;
    const char* stored;
  };
  const Case cases[] = {
      {"objects", true, "OBJECTS"},
      {"Gen_1$", true, "GEN_1$"},
      {"Mixed Case", false, "Mixed Case"},
      {"a\"b", false, "a\"b"},
      {"1ABC", false, "1ABC"},
      {"_X", false, "_X"},
      {"Об'єкт", false, "Об'єкт"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPlainIdentifier(c.name), c.plain) << c.name;
    EXPECT_EQ(StoredIdentifier(c.name), c.stored) << c.name;
    if (c.plain) {
      EXPECT_EQ(PlainIdentifier(c.name), c.stored);
    } else {
      EXPECT_THROW(PlainIdentifier(c.name), EFbError) << c.name;
    }
  }
  EXPECT_FALSE(IsPlainIdentifier(std::string(32, 'A')));
  EXPECT_TRUE(IsPlainIdentifier(std::string(31, 'A')));
}

}  // namespace
}  // namespace orven
