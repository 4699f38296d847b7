<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Talvessa::TvsQLearningActionItemWidget</name>
    <message>
        <source>Edit the name of this Learning Activity.</source>
        <translation>Modifica il nome di questa attività di apprendimento.</translation>
    </message>
    <message>
        <source>Double click to edit</source>
        <translation>Doppio clic per modificare</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQSmartLearningAtomEditorWidget</name>
    <message>
        <source>%1 is in this Learning Objective already</source>
        <translation>«%1» è già in questo obiettivo di apprendimento</translation>
    </message>
    <message>
        <source>FAILURE: %1 could not be opened as a Learning Objective (%2)</source>
        <translation>NON RIUSCITO: impossibile aprire %1 come obiettivo di apprendimento (%2)</translation>
    </message>
    <message>
        <source>Please enter a description.</source>
        <translation>Inserisci una descrizione.</translation>
    </message>
    <message>
        <source>Change the description of the current Learning Objective.</source>
        <translation>Modifica la descrizione dell&apos;obiettivo di apprendimento corrente.</translation>
    </message>
    <message>
        <source>Rename the current Learning Objective.</source>
        <translation>Rinomina l&apos;obiettivo di apprendimento corrente.</translation>
    </message>
    <message>
        <source>Browse Learning Activities: </source>
        <translation>Sfoglia le attività di apprendimento: </translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Add this Learning Activity to the current Learning Objective.</source>
        <translation>Aggiungi questa attività di apprendimento all&apos;obiettivo di apprendimento corrente.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Activities.</source>
        <translation>Aggiorna l&apos;elenco delle attività di apprendimento.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Activities by name.</source>
        <translation>Digitare un testo per filtrare le attività di apprendimento per nome.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Activities currently stored on the server. Hover over one and click Add to add it to the current Learning Objective.</source>
        <translation>Questo è l&apos;elenco di tutte le attività di apprendimento memorizzate sul server. Passa sopra una di esse e fai clic su Aggiungi per aggiungerla all&apos;obiettivo di apprendimento corrente.</translation>
    </message>
    <message>
        <source>Right-click in the blank space of the edition area to create a new Learning Activity.</source>
        <translation>Fai clic con il tasto destro nello spazio vuoto dell&apos;area di modifica per creare una nuova attività di apprendimento.</translation>
    </message>
    <message>
        <source>Create Learning Activity</source>
        <translation>Crea attività di apprendimento</translation>
    </message>
    <message>
        <source>%1 (Learning Objective)</source>
        <translation>%1 (obiettivo)</translation>
    </message>
    <message>
        <source>Learning Activity settings</source>
        <translation>Impostazioni dell&apos;attività di apprendimento</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Learning Activity</source>
        <translation>Attività di apprendimento</translation>
    </message>
    <message>
        <source>New Learning Objective</source>
        <translation>Nuovo obiettivo di apprendimento</translation>
    </message>
    <message>
        <source>Learning Objective</source>
        <translation>Obiettivo di apprendimento</translation>
    </message>
    <message>
        <source>Do you want to save the Learning Objective %1?</source>
        <translation>Salvare l&apos;obiettivo di apprendimento «%1»?</translation>
    </message>
    <message>
        <source>Learning Objectives</source>
        <translation>Obiettivi di apprendimento</translation>
    </message>
    <message>
        <source>Select a Learning Objective: </source>
        <translation>Seleziona un obiettivo di apprendimento: </translation>
    </message>
    <message>
        <source>Open this Learning Objective in the editor.</source>
        <translation>Apri questo obiettivo di apprendimento nell&apos;editor.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Objectives.</source>
        <translation>Aggiorna l&apos;elenco degli obiettivi di apprendimento.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Objectives by name.</source>
        <translation>Digitare un testo per filtrare gli obiettivi di apprendimento per nome.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Objectives currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation>Questo è l&apos;elenco di tutti gli obiettivi di apprendimento memorizzati sul server. Passa sopra uno di essi e fai clic su Apri per aprirlo nell&apos;editor.</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>File JSON (*.json)</translation>
    </message>
    <message>
        <source>Metadata edition</source>
        <translation>Modifica dei metadati</translation>
    </message>
</context>
<context>
    <name>TvsQLearningActionItemWidget</name>
    <message>
        <source>Double click to edit</source>
        <translation>Doppio clic per modificare</translation>
    </message>
    <message>
        <source>Delete this learning activity from this learning objective.</source>
        <translation>Rimuovi questa attività di apprendimento da questo obiettivo di apprendimento.</translation>
    </message>
</context>
<context>
    <name>TvsQSmartLearningAtomEditorWidget</name>
    <message>
        <source>Create a new Learning Objective.</source>
        <translation>Crea un nuovo obiettivo di apprendimento.</translation>
    </message>
    <message>
        <source>Open a Learning Objective from the cloud.</source>
        <translation>Apri un obiettivo di apprendimento dal cloud.</translation>
    </message>
    <message>
        <source>Save the current Learning Objective to the cloud.</source>
        <translation>Salva l&apos;obiettivo di apprendimento corrente nel cloud.</translation>
    </message>
    <message>
        <source>Open a Learning Objective from a file.</source>
        <translation>Apri un obiettivo di apprendimento da un file.</translation>
    </message>
    <message>
        <source>Save the current Learning Objective to a file.</source>
        <translation>Salva l&apos;obiettivo di apprendimento corrente in un file.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learing Objective</source>
        <translation>Aggiungi metadati all&apos;obiettivo di apprendimento</translation>
    </message>
</context>
</TS>
