<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Talvessa::TvsQLearningActionItemWidget</name>
    <message>
        <source>Edit the name of this Learning Activity.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double click to edit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQSmartLearningAtomEditorWidget</name>
    <message>
        <source>Please enter a description.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the description of the current Learning Objective.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename the current Learning Objective.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse Learning Activities: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add this Learning Activity to the current Learning Objective.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh the list of Learning Activities.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Activities by name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is the list of all Learning Activities currently stored on the server. Hover over one and click Add to add it to the current Learning Objective.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right-click in the blank space of the edition area to create a new Learning Activity.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Learning Activity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (Learning Objective)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learning Activity settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learning Activity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Learning Objective</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learning Objective</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learning Objectives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a Learning Objective: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open this Learning Objective in the editor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh the list of Learning Objectives.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Objectives by name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is the list of all Learning Objectives currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SUCCESS: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> has been successfully saved on server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FAILURE: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> has not been saved on server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TvsQLearningActionItemWidget</name>
    <message>
        <source>Double click to edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this learning activity from this learning objective.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TvsQSmartLearningAtomEditorWidget</name>
    <message>
        <source>Create a new Learning Objective.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a Learning Objective from the cloud.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the current Learning Objective to the cloud.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a Learning Objective from a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the current Learning Objective to a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Metadata to the Learing Objective</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
