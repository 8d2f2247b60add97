-- The engineer unlocked the core room.
SetGlobalValue("coreOpen", "1")
DisplayMessage("The core room is open.")
