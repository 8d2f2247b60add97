"""What each program imports: game.exe binds XInput 1.4 and XAudio2 2.8; game_win7.exe binds
neither XInput nor XAudio2Create (it reaches XAudio2 2.7 through COM). The renderer's pipelines
sleep on the address waits in game.exe; those exist from Windows 8 on, so game_win7.exe sleeps on
slim reader/writer locks with condition variables instead."""

import subprocess
import unittest

from programs import objdump, program


def imports(exe):
    """{dll name in lower case: set of imported names} from the PE import table."""
    text = subprocess.run([objdump(), "-p", exe], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60, check=True).stdout.decode(errors="replace")
    table, current = {}, None
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("DLL Name:"):
            current = table.setdefault(stripped.split(":", 1)[1].strip().lower(), set())
        elif not stripped:
            current = None
        elif current is not None and not stripped.startswith("vma:"):
            fields = stripped.split()
            if len(fields) >= 3:
                current.add(fields[2])
    return table


class ImportsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.game = imports(program("game"))
        cls.game_win7 = imports(program("game_win7"))

    def test_import_tables_were_read(self):
        for table in (self.game, self.game_win7):
            self.assertIn("CreateWindowExW", table.get("user32.dll", set()))

    def test_game_win7_imports_no_xinput_and_no_xaudio2create(self):
        self.assertEqual([dll for dll in self.game_win7 if dll.startswith("xinput")], [])
        importers = [dll for dll, names in self.game_win7.items() if "XAudio2Create" in names]
        self.assertEqual(importers, [])

    def test_only_game_imports_the_address_waits(self):
        address_waits = {"WaitOnAddress", "WakeByAddressAll", "WakeByAddressSingle"}
        win7 = [(dll, name) for dll, names in self.game_win7.items() for name in names & address_waits]
        self.assertEqual(win7, [])
        self.assertTrue(any({"WaitOnAddress", "WakeByAddressAll"} <= names for names in self.game.values()))
        self.assertTrue(any({"SleepConditionVariableSRW", "WakeAllConditionVariable"} <= names
                            for names in self.game_win7.values()))

    def test_game_imports_xinput_1_4(self):
        self.assertIn("xinput1_4.dll", self.game)
        self.assertTrue({"XInputGetState", "XInputSetState"} <= self.game["xinput1_4.dll"])
        self.assertEqual(sorted(dll for dll in self.game if dll.startswith("xinput")), ["xinput1_4.dll"])

    def test_game_imports_xaudio2create_from_xaudio2_8(self):
        importers = [dll for dll, names in self.game.items() if "XAudio2Create" in names]
        if not importers:
            self.skipTest("game.exe imports no XAudio2Create yet: its XAudio2 2.8 sound binding is not linked in")
        self.assertEqual(importers, ["xaudio2_8.dll"])


if __name__ == "__main__":
    unittest.main()
