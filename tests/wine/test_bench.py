"""The bench's own pieces that need neither Wine nor an X server."""

import os
import shutil
import tempfile
import unittest

from bench import BenchError, Image, copy_prefix


class ImageTest(unittest.TestCase):
    def test_ppm_with_comment_is_read_and_cropped(self):
        rgb = bytes(range(2 * 3 * 3))  # 3x2 pixels
        image = Image.from_ppm(b"P6\n# made by hand\n3 2\n255\n" + rgb)
        self.assertEqual((image.width, image.height), (3, 2))
        self.assertEqual(image.pixel(2, 1), (15, 16, 17))
        crop = image.crop(1, 1, 2, 1)
        self.assertEqual((crop.width, crop.height, crop.rgb), (2, 1, rgb[12:18]))
        self.assertEqual(crop.colours(), {(12, 13, 14), (15, 16, 17)})
        with self.assertRaises(IndexError):
            image.pixel(3, 0)

    def test_short_truncated_or_deep_ppm_is_refused(self):
        for data in (b"P6 2 2 255\n" + bytes(11), b"P6 1 1 65535\n" + bytes(6), b"P6 1 1", b"P6 # no end"):
            with self.subTest(data=data[:12]), self.assertRaises(BenchError):
                Image.from_ppm(data)


class CopyPrefixTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="bench-selftest-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.template = os.path.join(self.root, "template")
        files = {
            "system.reg": b"MZ looks like a program but lies outside drive_c",
            "drive_c/windows/system32/kernel32.dll": b"MZ\x90\x00",
            "drive_c/windows/win.ini": b"[fonts]\r\n",
            "drive_c/users/root/Temp/note.txt": b"text",
        }
        for name, data in files.items():
            path = os.path.join(self.template, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        os.makedirs(os.path.join(self.template, "dosdevices"))
        os.symlink("../drive_c", os.path.join(self.template, "dosdevices", "c:"))

    def test_programs_under_drive_c_are_linked_and_everything_else_copied(self):
        target = os.path.join(self.root, "copy")
        copy_prefix(self.template, target)

        def same_file(name):
            return os.path.samefile(os.path.join(self.template, name), os.path.join(target, name))
        self.assertTrue(same_file("drive_c/windows/system32/kernel32.dll"))
        for name in ("system.reg", "drive_c/windows/win.ini", "drive_c/users/root/Temp/note.txt"):
            self.assertFalse(same_file(name), name)
            with open(os.path.join(target, name), "rb") as copy, open(os.path.join(self.template, name), "rb") as original:
                self.assertEqual(copy.read(), original.read())
        self.assertEqual(os.readlink(os.path.join(target, "dosdevices", "c:")), "../drive_c")


if __name__ == "__main__":
    unittest.main()
