// Who may open a port as the kernel decides it, from its owner, group, mode
// and ACL, and the ACL attribute's bytes: the rules doctor's findings rest on.
#include "serial/port_access_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_names.h"
#include "common/hex.h"

namespace lumora {
namespace {

using Tag = AclEntry::Tag;

// The port of these tests belongs to uid 0 and gid 20. User 1000 is therefore not its owner and
// gets in only through a named entry, a group or the others' bits. The same number 1000 also
// serves as the gid of that user's own group, and gid 46 counts only where an ACL names it.
constexpr uint32_t kUser = 1000;
constexpr uint32_t kOwner = 0;
constexpr uint32_t kDialout = 20;
constexpr uint32_t kPlugdev = 46;

// An empty acl stands for a port with plain mode bits. The groups are the whole set the caller
// holds, so a case outside the port's group lists just the user's own.
struct AccessCase {
  const char* name;
  unsigned mode;
  std::vector<AclEntry> acl;
  uint32_t uid;
  std::vector<uint32_t> groups;
  // Leave to read alone counts as false here.
  bool may;  // read and write
};
// GoogleTest finds this overload by the parameter's type and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

class MayAccessTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(MayAccessTest, ReadAndWriteAsTheKernelDecides) {
  const AccessCase& c = GetParam();
  PortFacts port;
  port.ownerUid = kOwner;
  port.groupGid = kDialout;
  port.mode = c.mode;
  port.acl = c.acl;
  // 06 asks for read (4) and write (2) together, so a grant of 4 is not enough.
  EXPECT_EQ(MayAccess(port, c.uid, c.groups, 06u), c.may);
}

// Each entry is tag, permission bits, id; the id matters only for named users and groups. User
// 1000 gets 6 & mask 6 = 6, where the others' entry would have given 0.
const std::vector<AclEntry> kSeatAcl = {{Tag::kUserObj, 6, 0},
                                        {Tag::kUser, 6, kUser},
                                        {Tag::kGroupObj, 6, 0},
                                        {Tag::kMask, 6, 0},
                                        {Tag::kOther, 0, 0}};

// The mask limits named users and groups: under mask 4 the user's 6 becomes 6 & 4 = 4, which lacks
// write, while gid 46 keeps 6 & 6 = 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, MayAccessTest,
    ::testing::Values(AccessCase{"member of the port's group", 0660, {}, kUser, {kDialout}, true},
                      AccessCase{"outside the group", 0660, {}, kUser, {kUser}, false},
                      AccessCase{"others may", 0666, {}, kUser, {kUser}, true},
                      // A matching group class decides; the others' bits are not looked at.
                      AccessCase{"group member whose group may not, though others may",
                                 0606,
                                 {},
                                 kUser,
                                 {kDialout},
                                 false},
                      AccessCase{"root, whatever the mode", 0000, {}, 0, {}, true},
                      AccessCase{
                          "the seat's user through the ACL", 0660, kSeatAcl, kUser, {kUser}, true},
                      AccessCase{"a named user's entry under a read-only mask",
                                 0640,
                                 {{Tag::kUserObj, 6, 0},
                                  {Tag::kUser, 6, kUser},
                                  {Tag::kGroupObj, 6, 0},
                                  {Tag::kMask, 4, 0},
                                  {Tag::kOther, 0, 0}},
                                 kUser,
                                 {kUser},
                                 false},
                      AccessCase{"a named group's entry",
                                 0660,
                                 {{Tag::kUserObj, 6, 0},
                                  {Tag::kGroupObj, 0, 0},
                                  {Tag::kGroup, 6, kPlugdev},
                                  {Tag::kMask, 6, 0},
                                  {Tag::kOther, 0, 0}},
                                 kUser,
                                 {kUser, kPlugdev},
                                 true},
                      // With an ACL the mode's group bits are its mask: the owning
                      // group has the bits of its own entry.
                      AccessCase{"the port's group whose entry grants less than the mask",
                                 0660,
                                 {{Tag::kUserObj, 6, 0},
                                  {Tag::kGroupObj, 0, 0},
                                  {Tag::kGroup, 6, kPlugdev},
                                  {Tag::kMask, 6, 0},
                                  {Tag::kOther, 0, 0}},
                                 kUser,
                                 {kDialout},
                                 false}),
    CaseName());

// The attribute is a 4-byte version, 2, then 8 bytes for each entry: tag and permissions in 2
// bytes each and the id in 4, all little-endian. 02000600E8030000 thus reads as tag 2, permissions
// 6, id 0x3E8 = 1000. Entries that name nobody carry FFFFFFFF as id.
TEST(AclAttribute, ReadsEntriesAndRefusesWhatIsNotAnAcl) {
  // user::rw-, user:1000:rw-, group::r--, mask::rw-, other::---
  const Bytes bytes = HexToBytes(
      "02000000"
      "01000600FFFFFFFF"
      "02000600E8030000"
      "04000400FFFFFFFF"
      "10000600FFFFFFFF"
      "20000000FFFFFFFF");
  std::vector<AclEntry> acl;
  ASSERT_TRUE(ParseAclAttribute(bytes, acl));
  ASSERT_EQ(acl.size(), 5u);
  EXPECT_EQ(acl[1].tag, Tag::kUser);
  EXPECT_EQ(acl[1].perm, 6u);
  EXPECT_EQ(acl[1].id, 1000u);
  EXPECT_EQ(acl[2].perm, 4u);

  // Adjacent literals join, so the commas divide this into four inputs; the last is empty and
  // lacks even the version.
  for (const char* bad : {"01000000"
                          "01000600FFFFFFFF",  // version 1
                          "02000000"
                          "01000600FFFF",  // an entry cut short
                          "02000000"
                          "40000600FFFFFFFF",  // no such tag
                          ""}) {
    const Bytes b = HexToBytes(bad);
    // Starts from the five good entries, so that a parser which clears or fills the list before it
    // finds the fault is caught.
    std::vector<AclEntry> entries = acl;
    EXPECT_FALSE(ParseAclAttribute(b, entries)) << bad;
    EXPECT_EQ(entries.size(), 5u) << "left as it was";
  }
}

// The identity a session runs with, and the groups a new login would get.
TEST(AccountFiles, SessionGroupsAndLoginGroups) {
  // The Uid line holds the real, effective, saved and filesystem ids in that order; only the
  // second differs here, so taking another one shows.
  ProcessIdentity identity;
  ASSERT_TRUE(
      ReadProcessStatus("Name:\tbash\nUid:\t1000\t1001\t1000\t1000\nGid:\t1000\t1000\t1000\t1000\n"
                        "Groups:\t24 27 1000 \n",
                        identity));
  EXPECT_EQ(identity.uid, 1001u) << "the effective id";
  // The gid comes first, then the supplementary groups in their order, and 1000 is not repeated
  // though the Groups line has it too.
  EXPECT_EQ(identity.groups, (std::vector<uint32_t>{1000, 24, 27}));
  EXPECT_FALSE(ReadProcessStatus("Name:\tbash\n", identity));

  AccountDatabase accounts;
  ReadPasswdText(
      "root:x:0:0:root:/root:/bin/bash\ntech:x:1000:1000:Tech,,,:/home/tech:/bin/bash\n"
      "broken line\n",
      accounts);
  // The group tech lists no members, and the gid of bad is not a number although it names tech.
  ReadGroupText("root:x:0:\ndialout:x:20:pi,tech\nplugdev:x:46:tech\ntech:x:1000:\nbad:x:z:tech\n",
                accounts);
  // 1000 comes from the passwd line, 20 and 46 from the group lines that name tech.
  EXPECT_EQ(accounts.LoginGroups(1000), (std::vector<uint32_t>{1000, 20, 46}));
  EXPECT_EQ(accounts.GroupName(20), "dialout");
  // A gid without a group line is shown as its number.
  EXPECT_EQ(accounts.GroupName(99), "99");
  EXPECT_EQ(accounts.UserName(1000), "tech");
}

}  // namespace
}  // namespace lumora
