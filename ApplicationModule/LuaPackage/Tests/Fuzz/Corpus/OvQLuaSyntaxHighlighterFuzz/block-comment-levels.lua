local a = 1 --[==[ opened here
still inside ]] and ]=]
closed ]==]-- b = "s" -- TODO: more
