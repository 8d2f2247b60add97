"""The game's save file, written and read the way the game does (game/world/GameProgress.cpp):
little-endian, texts as a length that counts their terminating zero, then the bytes and the zero."""

import struct

SAVE = "Save/save_0.Save"  # in the game's working directory
MAGIC = 0xDA7A5A55
VERSION = 110


def _text(text):
    data = text.encode("latin-1") + b"\0"
    return struct.pack("<I", len(data)) + data


def _bits(bits):
    return struct.pack("<i", len(bits)) + bytes(1 if bit else 0 for bit in bits)


def make_save(scene, health, position, pitch=0.0, yaw=0.0, difficulty=1.0, owned=(True,), weapon=0,
              ammo=(0,)):
    """A save of this version with the player's state as given and nothing else of the level kept
    (no people, props, fired triggers or script values)."""
    data = struct.pack("<Ii", MAGIC, VERSION) + _text(scene)
    data += struct.pack("<i6f", health, *position, pitch, yaw, difficulty)
    data += _bits(owned) + struct.pack("<i", weapon)
    data += struct.pack("<i%di" % len(ammo), len(ammo), *ammo)
    data += struct.pack("<ii", 0, 0)  # people, props
    return data + _bits([]) + _text("")


def parse_save(data):
    """The fields of a save file up to the ammunition (the file's own order)."""
    offset = 8
    (length,) = struct.unpack_from("<I", data, offset)
    offset += 4
    scene = data[offset:offset + length - 1].decode("latin-1")
    offset += length
    health, x, y, z, pitch, yaw, difficulty, owned_count = struct.unpack_from("<i6fi", data, offset)
    offset += 32
    owned = [byte > 0 for byte in data[offset:offset + owned_count]]
    offset += owned_count
    (current,) = struct.unpack_from("<i", data, offset)
    return {"scene": scene, "health": health, "position": (x, y, z), "owned": owned, "weapon": current}
