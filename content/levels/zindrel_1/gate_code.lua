-- The engineer unlocks the core room: its door (prop id 10) goes, with a flash in the doorway.
DialogChangeEmotion(2) -- grim: the core is no place to linger
for i = 0, GetNumProps(0) - 1 do
  if GetPropType(i) == 10 then
    RemoveProp(i)
  end
end
CreateExplosion(-4, 27, 1, 25) -- the door's square: column 13, row 12
SetGlobalValue("coreOpen", "1")
DisplayMessage("The core room is open.")
