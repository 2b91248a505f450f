/*
 * Holds the stored format of the game's protobuf records in place. Records are written and
 * compared byte for byte, then bytes are read that hold absent, unknown or packed fields, and last
 * the schema's registration is checked. A field whose number or type changes would make stored
 * records unreadable or read them wrongly, and would fail here.
 */
#include "protobuf/Game.pb.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Game::ProtoBuf;

// Takes int so that values above 127 can be listed beside letters; a list of char would reject
// them as narrowing where char is signed.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out.push_back(char(b));
    return out;
}

// Stored files were written with these numbers and wire types: the bytes of one field each.
TEST(GameRecords, FieldsKeepTheirNumbersAndWireTypes)
{
    // A field starts with its tag, the number times 8 plus the wire type, as a varint. Field 8 as
    // a varint is 0x40, and field 14 with a length is 14 * 8 + 2 = 0x72. From field 16 on the tag
    // takes two bytes: 19 * 8 + 2 = 154 is written 0x9A 0x01. The value -1 is widened to 64 bits,
    // which at seven bits a byte takes ten.
    struct {
        const char* what = nullptr;
        // A lambda without captures converts to this plain function pointer, so each case can
        // build its own message type.
        std::string (*serialise)() = nullptr;
        std::string bytes;
    } const cases[] = {
        {"CorpsArgs.Medal is field 8", [] { CorpsArgs r; r.set_medal(1); return r.SerializeAsString(); },
         Bytes({0x40, 0x01})},
        {"CorpsArgs.name is field 14", [] { CorpsArgs r; r.set_name("a"); return r.SerializeAsString(); },
         Bytes({0x72, 0x01, 'a'})},
        {"CorpsArgs.CompensateState is field 13",
         [] { CorpsArgs r; r.set_compensatestate(1); return r.SerializeAsString(); }, Bytes({0x68, 0x01})},
        {"fields go out by number, techIds (11) before EquipmentShop (19)",
         [] {
             // The fields are set out of order on purpose. The bytes must still come as 11, 19 and
             // 26, the last being reputeId with the tag 0xD0 0x01.
             CorpsArgs r;
             r.mutable_equipmentshop()->set_refreshtime(1);
             r.add_techids(5);
             r.set_reputeid(2);
             return r.SerializeAsString();
         },
         Bytes({0x58, 0x05, 0x9A, 0x01, 0x02, 0x08, 0x01, 0xD0, 0x01, 0x02})},
        {"repeated numbers are written one tag each",
         [] { CorpsArgs r; r.add_equipments(3); r.add_equipments(4); return r.SerializeAsString(); },
         Bytes({0xA0, 0x01, 0x03, 0xA0, 0x01, 0x04})},
        {"an empty slot (-1) is a ten-byte varint",
         [] { GeneralArgs r; r.add_equipments(-1); return r.SerializeAsString(); },
         Bytes({0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
        {"GeneralArgs.consumeMedal is field 8",
         [] { GeneralArgs r; r.set_consumemedal(2); return r.SerializeAsString(); }, Bytes({0x40, 0x02})},
        {"ProgressArgs.adsystem is field 55",
         [] { ProgressArgs r; r.mutable_adsystem()->set_videotimes(1); return r.SerializeAsString(); },
         Bytes({0xBA, 0x03, 0x02, 0x18, 0x01})},
        {"DominationCityArgs.missionGeneralIds is field 29",
         [] { DominationCityArgs r; r.add_missiongeneralids(7); return r.SerializeAsString(); },
         Bytes({0xE8, 0x01, 0x07})},
        {"HeadquarterArgs.OpenId is field 8",
         [] { HeadquarterArgs r; r.set_openid("x"); return r.SerializeAsString(); }, Bytes({0x42, 0x01, 'x'})},
        {"an enum is a varint", [] { LocalOrderArgs r; r.set_status(LocalOrderArgs::Unkonwn); return r.SerializeAsString(); },
         Bytes({0x20, 0x02})},
        {"int64 times keep their high bits",
         [] { DailyRewardArgs r; r.set_rewardedtime(int64_t(1) << 33); return r.SerializeAsString(); },
         Bytes({0x08, 0x80, 0x80, 0x80, 0x80, 0x20})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.serialise(), c.bytes) << c.what;
}

TEST(GameRecords, AbsentFieldsReadAsTheirDefaults)
{
    HeadquarterArgs record;
    ASSERT_TRUE(record.ParseFromString(std::string()));
    EXPECT_FALSE(record.has_corps());
    // Reading a message that is not set gives its default instance and not null, so calls can be
    // chained without asking has_corps first.
    EXPECT_EQ(record.corps().level(), 0);
    EXPECT_EQ(record.corps().name(), "");
    EXPECT_EQ(record.corps().equipmentshop().refreshtime(), 0);
    EXPECT_EQ(record.progress().domination().isinited(), false);
    EXPECT_TRUE(record.IsInitialized()) << "no field is required";
    LocalOrderArgs order;
    EXPECT_EQ(order.status(), LocalOrderArgs::Unfinished);
}

TEST(GameRecords, UnknownFieldsAndUnknownEnumValuesAreKeptAndWrittenBack)
{
    // Level 3, then a field 99 no message knows.
    const std::string withUnknown = Bytes({0x10, 0x03, 0x98, 0x06, 0x2A});
    // 0x10 is field 2 as a varint, the level. 0x98 0x06 is 792, which is 99 * 8, and 0x2A is its
    // value. Dropping the unknown field on writing would lose data stored by a program with a
    // larger schema.
    CorpsArgs corps;
    ASSERT_TRUE(corps.ParseFromString(withUnknown));
    EXPECT_EQ(corps.level(), 3);
    EXPECT_EQ(corps.SerializeAsString(), withUnknown);

    // Reason 2 is not a medal reason: the field stays unset, the value survives.
    MedalLogArgs log;
    ASSERT_TRUE(log.ParseFromString(Bytes({0x10, 0x02, 0x18, 0x05})));
    EXPECT_FALSE(log.has_reason());
    EXPECT_EQ(log.data(), 5);
    const std::string again = log.SerializeAsString();
    // Searched for and not compared whole, because the kept value may be written after the known
    // fields and so change its place.
    EXPECT_NE(again.find(Bytes({0x10, 0x02})), std::string::npos);
    MedalLogArgs known;
    // A known value in the same field is set as usual, so it is the value 2 that was turned away,
    // not the field.
    ASSERT_TRUE(known.ParseFromString(Bytes({0x10, 0x06})));
    EXPECT_EQ(known.reason(), MedalReason_Retrieve);
}

TEST(GameRecords, PackedRepeatedNumbersAreReadAndWrittenBackUnpacked)
{
    // techIds 5, 300 packed under one tag (wire type 2), then unpacked.
    CorpsArgs packed;
    // 0x5A is field 11 with a length, here of three bytes: 0x05, then 300 as 0xAC 0x02, since 300
    // is 2 * 128 + 44.
    ASSERT_TRUE(packed.ParseFromString(Bytes({0x5A, 0x03, 0x05, 0xAC, 0x02})));
    CorpsArgs unpacked;
    ASSERT_TRUE(unpacked.ParseFromString(Bytes({0x58, 0x05, 0x58, 0xAC, 0x02})));
    ASSERT_EQ(packed.techids_size(), 2);
    EXPECT_EQ(packed.techids(0), 5);
    EXPECT_EQ(packed.techids(1), 300);
    EXPECT_EQ(packed.SerializeAsString(), unpacked.SerializeAsString());
    // Writing uses one tag for each number whichever form was read, so a packed record comes out
    // one byte longer.
    EXPECT_EQ(packed.SerializeAsString(), Bytes({0x58, 0x05, 0x58, 0xAC, 0x02}));
}

TEST(GameRecords, TheSchemaRegistersItselfWhole)
{
    const google::protobuf::FileDescriptor* file = CorpsArgs::descriptor()->file();
    EXPECT_EQ(file->name(), "Game.proto");
    EXPECT_EQ(file->package(), "Game.ProtoBuf");
    // The counts cover only what stands at the top level; an enum inside a message, such as the
    // status of LocalOrderArgs, is not among the two.
    EXPECT_EQ(file->message_type_count(), 25);
    EXPECT_EQ(file->enum_type_count(), 2);
    EXPECT_NE(file->FindMessageTypeByName("PointArgs"), nullptr) << "messages nobody uses stay registered";
}

} // namespace
