-- Entering the station.
DisplayMessage("The old station. Find the engineer.")
SetMusic("Media\\Music\\track12.ogg")
