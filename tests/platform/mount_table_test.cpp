// The drive list of a system without drive letters, from a sample mount table.
#include "numbrook/platform/mount_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numbrook {
namespace {

using Roots = std::vector<std::string>;

TEST(MountTable, RootThenRealFileSystemsInTableOrder) {
    const std::string table =
        "proc /proc proc rw,relatime 0 0\n"
        "sysfs /sys sysfs rw,relatime 0 0\n"
        "devtmpfs /dev devtmpfs rw 0 0\n"
        "tmpfs /dev/shm tmpfs rw 0 0\n"
        "/dev/vda / ext4 rw,relatime 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "tmpfs /run/user/1000 tmpfs rw 0 0\n"
        "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"
        "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
        "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
        "/dev/vda2 /home ext4 rw 0 0\n"
        "binfmt_misc /proc/sys/fs/binfmt_misc binfmt_misc rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "server:/x /mnt/nfs nfs4 rw 0 0\n"
        "mqueue /mnt/mq mqueue rw 0 0\n"
        "/dev/vda2 /home ext4 rw 0 0\n"
        "/dev/sdc1 /runner ext4 rw 0 0\n";
    // The \040 is octal for a space, and the second /home line adds nothing. A tmpfs is listed at
    // /tmp but not at /run, so its type alone does not decide; /runner stays although it begins
    // with /run.
    EXPECT_EQ(drive_roots(table),
              (Roots{"/", "/media/usb stick", "/home", "/tmp", "/mnt/nfs", "/runner"}));
}

TEST(MountTable, MalformedLinesAreSkipped) {
    // The \t before ext4 is a tab, so the /d line has two spaces and a tab as separators; the last
    // line ends after three fields without a line break.
    const std::string table = std::string("\n") + "short line\n" + "x relative ext4 rw 0 0\n" +
                              "x /a\\000b ext4 rw 0 0\n" + "x /c\\9 ext4 rw 0 0\n" +
                              "x  /d\text4 rw 0 0\n" + "x /e\\04 ext4";
    // An escaped NUL drops its line, while \9 and \04, short of three octal digits, stay as
    // written. The root is listed though no line mounts it.
    EXPECT_EQ(drive_roots(table), (Roots{"/", "/c\\9", "/d", "/e\\04"}));
    EXPECT_EQ(drive_roots(""), Roots{"/"});
}

}  // namespace
}  // namespace numbrook
