# cmake -DSOURCE=<LearningContent folder> -DQM_DIR=<translations folder of the build> -P CheckTranslations.cmake
#   Fails, naming each fault, when a translation module of the program lacks the .ts file of a
#   language, when a .ts file holds no message or an entry still unfinished (an empty or new
#   translation, as lupdate marks it), or when the build has not made its .qm file.
set(modules
  "ContentWorkbench|ContentWorkbench"
  "TvsEditionToolsCommon|EditionToolsCommon"
  "TvsLearningActionEditor|LearningActionEditor"
  "TvsLearningActionMaterializationEditor|LearningActionMaterializationEditor"
  "TvsLearningGraphEditor|LearningGraphEditor"
  "TvsSmartLearningAtomEditor|SmartLearningAtomEditor")
set(languages French Spanish Greek Italian)

set(faults "")
foreach(entry IN LISTS modules)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 module)
  list(GET parts 1 folder)
  foreach(language IN LISTS languages)
    set(ts "${SOURCE}/${folder}/Translations/${module}_${language}.ts")
    if(NOT EXISTS "${ts}")
      list(APPEND faults "${module}: no ${language} translation (${ts})")
      continue()
    endif()
    file(READ "${ts}" text)
    string(REGEX MATCHALL "<message" messages "${text}")
    list(LENGTH messages messageCount)
    if(messageCount EQUAL 0)
      list(APPEND faults "${module}_${language}.ts: no message")
    endif()
    string(REGEX MATCHALL "type=\"unfinished\"" unfinished "${text}")
    list(LENGTH unfinished unfinishedCount)
    if(unfinishedCount GREATER 0)
      list(APPEND faults "${module}_${language}.ts: ${unfinishedCount} unfinished entries")
    endif()
    if(QM_DIR AND NOT EXISTS "${QM_DIR}/${module}_${language}.qm")
      list(APPEND faults "${module}: ${QM_DIR}/${module}_${language}.qm was not built")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " report)
  message(FATAL_ERROR "Translation modules incomplete:\n  ${report}")
endif()
list(LENGTH modules moduleCount)
list(LENGTH languages languageCount)
message(STATUS "${moduleCount} translation modules complete in ${languageCount} languages")
