#pragma once

// The overrides of OvStream that every encoding of the object layer declares alike, each
// list used once inside a class body, in a public section, followed by a semicolon. The
// class defines every function the list names.

// The value operators: manipulators, texts and the built-in numbers, written and read.
#define OV_STREAM_VALUE_OPERATORS                                                                                      \
  OvStream& operator<<(OvManipulator manipulator) override;                                                            \
  OvStream& operator<<(const std::string& value) override;                                                             \
  OvStream& operator<<(const char* value) override;                                                                    \
  OvStream& operator<<(bool value) override;                                                                           \
  OvStream& operator<<(double value) override;                                                                         \
  OvStream& operator<<(float value) override;                                                                          \
  OvStream& operator<<(unsigned long long value) override;                                                             \
  OvStream& operator<<(unsigned int value) override;                                                                   \
  OvStream& operator<<(unsigned short value) override;                                                                 \
  OvStream& operator<<(unsigned char value) override;                                                                  \
  OvStream& operator<<(long long value) override;                                                                      \
  OvStream& operator<<(int value) override;                                                                            \
  OvStream& operator<<(short value) override;                                                                          \
  OvStream& operator<<(char value) override;                                                                           \
                                                                                                                       \
  OvStream& operator>>(std::string& value) override;                                                                   \
  OvStream& operator>>(bool& value) override;                                                                          \
  OvStream& operator>>(double& value) override;                                                                        \
  OvStream& operator>>(float& value) override;                                                                         \
  OvStream& operator>>(unsigned long long& value) override;                                                            \
  OvStream& operator>>(unsigned int& value) override;                                                                  \
  OvStream& operator>>(unsigned short& value) override;                                                                \
  OvStream& operator>>(unsigned char& value) override;                                                                 \
  OvStream& operator>>(long long& value) override;                                                                     \
  OvStream& operator>>(int& value) override;                                                                           \
  OvStream& operator>>(short& value) override;                                                                         \
  OvStream& operator>>(char& value) override

// The layout of a file: line ends, nulls, comments, separators, the stream header, enums,
// quoted strings, the begin and end of fields, objects, attributes, headers, bodies and
// arrays and their readers, skipping, and the progress of a load.
#define OV_STREAM_LAYOUT_OVERRIDES                                                                                     \
  void writeEndl() override;                                                                                           \
  void writeNull() override;                                                                                           \
  void writeComment(const std::string& text) override;                                                                 \
  bool readNull() override;                                                                                            \
                                                                                                                       \
  void writeSeparator() override;                                                                                      \
  bool readSeparator() override;                                                                                       \
  void writeStreamHeader() override;                                                                                   \
  bool readStreamHeader() override;                                                                                    \
                                                                                                                       \
  void writeEnum(uint32_t value, const char** names) override;                                                         \
  void writeElementSeparator() override;                                                                               \
  bool readElementSeparator() override;                                                                                \
  bool readEnum(const char** names, uint32_t nbNames, uint32_t& value) override;                                       \
                                                                                                                       \
  void writeQuotedString(const std::string& text) override;                                                            \
  bool readQuotedString(std::string& text) override;                                                                   \
                                                                                                                       \
  void beginField(const std::string& name) override;                                                                   \
  void beginObject(const OvObject* object) override;                                                                   \
  void beginAttribute(const std::string& name) override;                                                               \
  void beginHeader() override;                                                                                         \
  void beginBody() override;                                                                                           \
  void beginArray() override;                                                                                          \
  void endField() override;                                                                                            \
  void endObject() override;                                                                                           \
  void endAttribute() override;                                                                                        \
  void endHeader() override;                                                                                           \
  void endBody() override;                                                                                             \
  void endArray() override;                                                                                            \
                                                                                                                       \
  bool readField(const std::string& name) override;                                                                    \
  bool readAttribute(const std::string& name) override;                                                                \
  bool readHeader() override;                                                                                          \
  bool readBody() override;                                                                                            \
  bool readArray() override;                                                                                           \
                                                                                                                       \
  void skipCurrentObject() override;                                                                                   \
  void getNextField(std::string& name) const override;                                                                 \
                                                                                                                       \
  void setStep(float step) override;                                                                                   \
  void checkProgress() override;                                                                                       \
  void cancelLoading() override;                                                                                       \
  bool hasToCancelLoading() const override

// The object layer: whole files, objects with their components and attributes, static and
// dynamic.
#define OV_STREAM_OBJECT_LAYER_OVERRIDES                                                                               \
  bool load(const std::string& headerFieldName, std::vector<OvObject*>& objects, const OvLoadAttribute* loadAttribute) \
      override;                                                                                                        \
  bool save(const std::string& headerFieldName, const std::vector<const OvObject*>& objects) override;                 \
                                                                                                                       \
  bool writeObject(const OvObject* object) override;                                                                   \
  OvStream& writeObjectOperator(const OvObject& object) override;                                                      \
  bool readObject(OvObject* object) override;                                                                          \
  OvStream& readObjectOperator(OvObject& object) override;                                                             \
  OvObject* createObject(const OvType* expectedType) override;                                                         \
                                                                                                                       \
  void readComponents(OvObject* object) override;                                                                      \
  void writeComponents(const OvObject* object) override;                                                               \
  OvStream& writeAttributes(const OvType& type, const OvObject* object) override;                                      \
  OvStream& readAttributes(const OvType& type, OvObject* object) override;                                             \
  OvStream& writeDynamicAttributes(const OvDynamicObject* object) override;                                            \
  OvStream& readDynamicAttributes(OvDynamicObject* object) override
