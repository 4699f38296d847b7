# The debug tools and board editors. Their forms (*.ui beside the headers) are compiled by
# uic when a header includes their ui_ header; the icons are compiled in from ToolsPackage.qrc.
# Nothing to link beyond the library's own dependencies.
