// The disc finder over given mount tables and label folders: which mounts
// count as discs, how labels are matched, and the tables' escapes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/VolumeFinder.h"
#include "tests/support/TempDir.h"

using platform::MountTableVolumeFinder;

namespace {

// One line as in /proc/self/mountinfo: mount and parent ids, device number, root within the
// filesystem, mount point, options, an optional field, a lone dash, then filesystem type, source
// and the superblock's options. Only the point, type and source vary here.
std::string Line(const std::string& point, const std::string& fs, const std::string& source) {
  return "36 25 11:0 / " + point + " ro,relatime shared:1 - " + fs + " " + source + " ro\n";
}

// A stand-in for /dev: udev's label links point at "../../<device>".
struct World {
  World() { std::filesystem::create_directories(dir.File("dev/disk/by-label")); }
  // From dev/disk/by-label the target "../../sr0" leads to dev/sr0, the path that Dev("sr0")
  // gives. No device file is made there, so the links dangle and a match cannot depend on the
  // device existing.
  void Label(const std::string& linkName, const std::string& target) {
    ASSERT_EQ(symlink(target.c_str(), dir.File("dev/disk/by-label/" + linkName).c_str()), 0);
  }
  std::string Dev(const std::string& device) const { return dir.File("dev/" + device); }
  std::optional<std::string> Find(const std::string& table, const std::string& label = "EMBERWIC",
                                  std::vector<std::string> media = {}) {
    // The table is written anew on each call, so one World can be asked about many tables. The
    // temporary stream closes at the end of the statement, which puts the text on disk before the
    // finder reads it.
    std::ofstream(dir.File("mountinfo")) << table;
    MountTableVolumeFinder::Sources s;
    s.mountTable = dir.File("mountinfo");
    s.labelFolder = dir.File("dev/disk/by-label");
    s.mediaFolders = std::move(media);
    return MountTableVolumeFinder(s).FindVolumeByLabel(label);
  }
  TempDir dir;
};

TEST(VolumeFinder, FindsTheDiscWhoseLabelLinkNamesItsSource) {
  struct Case {
    const char* what;
    std::string point, fs, device;
    const char* link;
    const char* target;
    std::optional<std::string> found;
  };
  // The doubled backslashes put the table's own octal escapes into the text: \040 is 32, a space,
  // and \134 is 92, a backslash.
  const Case cases[] = {
      {"match", "/mnt/disc", "iso9660", "sr0", "EMBERWIC", "../../sr0", "/mnt/disc"},
      {"udf, absolute link", "/mnt/disc", "udf", "sr1", "EMBERWIC", "", "/mnt/disc"},
      {"lower-case label", "/mnt/disc", "iso9660", "sr0", "emberwic", "../../sr0", std::nullopt},
      {"longer label", "/mnt/disc", "iso9660", "sr0", "EMBERWICK", "../../sr0", std::nullopt},
      {"not a disc filesystem", "/mnt/usb", "ext4", "sdb1", "EMBERWIC", "../../sdb1", std::nullopt},
      {"label of another device", "/mnt/disc", "iso9660", "sr0", "EMBERWIC", "../../sr1", std::nullopt},
      {"escaped mount point", "/mnt/my\\040disc\\134x", "iso9660", "loop3", "EMBERWIC", "../../loop3",
       "/mnt/my disc\\x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    // An empty target stands for an absolute link to the device's full path, which is known only
    // once this World has its folder.
    w.Label(c.link, *c.target ? std::string(c.target) : w.Dev(c.device));
    EXPECT_EQ(w.Find(Line(c.point, c.fs, w.Dev(c.device))), c.found);
  }
}

TEST(VolumeFinder, OfTwoDiscsTheLabelledOneIsFound) {
  World w;
  w.Label("OTHERDISC", "../../sr0");
  w.Label("EMBERWIC", "../../sr1");
  // The labelled disc stands second in the table, so taking the first disc would give /mnt/a and
  // fail.
  EXPECT_EQ(w.Find(Line("/mnt/a", "iso9660", w.Dev("sr0")) + Line("/mnt/b", "iso9660", w.Dev("sr1"))), "/mnt/b");

  World two;
  two.Label("EMBERWIC", "../../sr0");
  two.Label("EMBERWIC\\x20", "../../sr1");  // a label "EMBERWIC " is another label
  EXPECT_EQ(two.Find(Line("/mnt/b", "iso9660", two.Dev("sr1")) + Line("/mnt/a", "iso9660", two.Dev("sr0"))),
            "/mnt/a");
  // The asked label ends in a real space, while the link's name spells it as the four characters
  // \x20; they match only once the name is unescaped.
  EXPECT_EQ(two.Find(Line("/mnt/b", "iso9660", two.Dev("sr1")), "EMBERWIC "), "/mnt/b");
}

TEST(VolumeFinder, AMountUnderAMediaFolderIsNamedAfterItsLabel) {
  World w;  // no label link at all, as in a container
  const std::string table = Line("/media/ayu/EMBERWIC", "iso9660", "/dev/sr0") +
                            Line("/media/ayu/sub/EMBERWIC", "iso9660", "/dev/sr1");
  // With no label link to go by, the mount point's last part serves as the label, but only
  // directly below a given media folder: one level deeper, under sub, it does not count, nor
  // without any media folder.
  EXPECT_EQ(w.Find(table, "EMBERWIC", {"/media/ayu"}), "/media/ayu/EMBERWIC");
  EXPECT_EQ(w.Find(Line("/media/ayu/sub/EMBERWIC", "iso9660", "/dev/sr1"), "EMBERWIC", {"/media/ayu"}),
            std::nullopt);
  EXPECT_EQ(w.Find(table, "EMBERWIC"), std::nullopt);
}

TEST(VolumeFinder, BrokenTablesAndAMissingTableFindNothing) {
  World w;
  w.Label("EMBERWIC", "../../sr0");
  const std::string good = Line("/mnt/disc", "iso9660", w.Dev("sr0"));
  EXPECT_EQ(w.Find(""), std::nullopt);
  EXPECT_EQ(w.Find("36 25 11:0 / /mnt/disc ro - iso9660\n"), std::nullopt);  // no source
  EXPECT_EQ(w.Find("garbage\n\n- - -\n" + good), "/mnt/disc");
  // A line one byte over the limit must not keep the reader from the good line after it.
  EXPECT_EQ(w.Find(std::string(platform::kMaxLineBytes + 1, 'x') + "\n" + good), "/mnt/disc");
  MountTableVolumeFinder::Sources s;
  s.mountTable = w.dir.File("absent");
  s.labelFolder = w.dir.File("dev/disk/by-label");
  EXPECT_EQ(MountTableVolumeFinder(s).FindVolumeByLabel("EMBERWIC"), std::nullopt);
}

// Lines the kernel never writes, but a damaged or crafted table may hold.
TEST(VolumeFinder, OnlyAFilesystemsRootAtAnAbsoluteMountPointCounts) {
  struct Case {
    const char* what;
    std::string line;
  };
  World w;
  w.Label("EMBERWIC", "../../sr0");
  const std::string dev = w.Dev("sr0");
  // In the last case the dash stands where the mount point belongs, so a split at the first lone
  // dash would take "ro" for the filesystem type.
  const Case cases[] = {
      {"bind mount of the wallpaper folder", "36 25 11:0 /wallpaper /mnt/bound ro - iso9660 " + dev + " ro\n"},
      {"escaped NUL in the mount point", "36 25 11:0 / /mnt/a\\000b ro - iso9660 " + dev + " ro\n"},
      {"relative mount point", "36 25 11:0 / mnt/disc ro - iso9660 " + dev + " ro\n"},
      {"dash as the mount point", "36 25 11:0 / - ro - iso9660 " + dev + " ro\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(w.Find(c.line), std::nullopt);
    EXPECT_TRUE(platform::ParseMountInfo(c.line).empty());
    // A refused line must not hide a good one for the same device that follows it.
    EXPECT_EQ(w.Find(c.line + Line("/mnt/disc", "iso9660", dev)), "/mnt/disc");
  }
}

TEST(VolumeFinder, ATableLongerThanAMebibyteIsReadToItsEnd) {
  World w;
  w.Label("EMBERWIC", "../../sr0");
  // Filler lines push the table past 1 MiB, each mount point made distinct by the table's size so
  // far. The disc comes last, so a reader that stopped at a mebibyte would miss it.
  std::string table;
  while (table.size() <= (1u << 20) + 4096) table += Line("/mnt/usb" + std::to_string(table.size()), "ext4", "/dev/sdb1");
  EXPECT_EQ(w.Find(table + Line("/mnt/disc", "iso9660", w.Dev("sr0"))), "/mnt/disc");
}

TEST(VolumeFinder, Escapes) {
  EXPECT_EQ(platform::UnescapeMountField("a\\040b\\011c\\012d\\134e"), "a b\tc\nd\\e");
  // An escape needs three octal digits, so \04 stays as it stands. So does \400 below, which would
  // be 256 and not fit a byte.
  EXPECT_EQ(platform::UnescapeMountField("end\\04"), "end\\04");
  EXPECT_EQ(platform::UnescapeMountField("\\400"), "\\400");
  EXPECT_EQ(platform::UnescapeLabelLink("MY\\x20DISC\\x2f"), "MY DISC/");
  // ZZ are no hex digits and \x2 has only one of the two it needs, so both stay unchanged.
  EXPECT_EQ(platform::UnescapeLabelLink("BAD\\xZZ\\x2"), "BAD\\xZZ\\x2");
}

}  // namespace
