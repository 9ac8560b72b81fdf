#pragma once

#include <QByteArray>

namespace testing_support {

// A small mount table: the root, /home, two USB sticks whose mount points share a prefix, an
// SMB share on a mount point with a blank, an NFS export and an NFS4 root export, and /proc.
inline const QByteArray kMountInfoFixture =
    "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "23 22 254:2 / /home rw,relatime shared:2 master:7 - ext4 /dev/sda2 rw\n"
    "24 22 0:21 / /proc rw,nosuid,nodev,noexec,relatime - proc proc rw\n"
    "30 22 8:17 / /media/usb rw,nosuid - vfat /dev/sdb1 rw,fmask=0022\n"
    "31 22 8:33 / /media/usb2 rw,nosuid - vfat /dev/sdc1 rw\n"
    "40 22 0:50 / /mnt/pc\\040disk rw,relatime shared:9 - cifs //PC/CDisk rw,vers=3.0\n"
    "41 22 0:51 / /srv/data rw,relatime - nfs srv:/srv/data rw,vers=3\n"
    "42 22 0:52 / /mnt/nas rw,relatime - nfs4 nas:/ rw,vers=4.2\n";

}  // namespace testing_support
