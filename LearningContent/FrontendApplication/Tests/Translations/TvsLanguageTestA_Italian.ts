<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>TvsLanguageTestA</name>
    <message>
        <source>Hello</source>
        <translation>Buongiorno</translation>
    </message>
</context>
</TS>
