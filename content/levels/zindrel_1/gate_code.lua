-- The engineer unlocked the core room.
DialogChangeEmotion(2) -- grim: the core is no place to linger
SetGlobalValue("coreOpen", "1")
DisplayMessage("The core room is open.")
