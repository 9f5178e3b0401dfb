# What `cmake --graphviz` draws: the project's own libraries and programs with
# the Qt modules they link, without the interface targets that carry build
# flags to every target, without QtTest (every test program links it, and it
# links QtCore alone) and without Qt's and the system's internal libraries.
# docs/targets.svg is drawn from a build with every option at its default:
#   cmake --graphviz=docs/targets.dot build && dot -Tsvg docs/targets.dot -o docs/targets.svg
set(GRAPHVIZ_GRAPH_NAME "The Scrivant")
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS
    "^scrivant_(warnings|sanitizers|fuzzing)$"
    "^Qt6::(Test|Platform|moc|uic|rcc)$"
    "^(Threads|WrapAtomic|WrapOpenGL|WrapVulkanHeaders|OpenGL|PkgConfig)::"
    "^/")
