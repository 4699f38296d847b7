# Empties the home folder of the tests (HOME) and lays out its XDG folders; the runtime folder
# is readable by its owner only, as the XDG rules want it.
file(REMOVE_RECURSE "${HOME}")
foreach(folder .config .local/share .local/state .cache runtime)
  file(MAKE_DIRECTORY "${HOME}/${folder}")
endforeach()
file(CHMOD "${HOME}/runtime" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
