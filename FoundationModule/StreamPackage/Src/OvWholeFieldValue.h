#pragma once

namespace OvFoundation {

class OvField;
class OvStream;
struct OvHolderPtrTable;

// Reads a value of the type of `table` into `field` (given that table, as a table's `read`
// entry expects it). False when the read made a report on the calling thread (a part cut,
// damaged or out of range, which the encodings report and read on after), unless the field
// then holds an object: the field holds a part of the stored value, which the caller drops.
bool readWholeFieldValue(OvStream& stream, OvField& field, const OvHolderPtrTable* table);

} // namespace OvFoundation
