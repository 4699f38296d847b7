<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Talvessa::TvsQLAMConditionWidget</name>
    <message>
        <source>Learner</source>
        <translation>Studente</translation>
    </message>
    <message>
        <source>Global Disabilities</source>
        <translation>Disabilità</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>Ambiente</translation>
    </message>
    <message>
        <source>Platform Agent</source>
        <translation>Agente della piattaforma</translation>
    </message>
    <message>
        <source>Difficulty</source>
        <translation>Difficoltà</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQLAMConditionsEditorDialog</name>
    <message>
        <source>Select the conditions that you want this Condition node to fullfil.</source>
        <translation>Selezionare le condizioni che questo nodo Condizione deve soddisfare.</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQLearningActionMaterializationEditorWidget</name>
    <message>
        <source>Identifier: %1</source>
        <translation>Identificativo: %1</translation>
    </message>
    <message>
        <source>Description: %1</source>
        <translation>Descrizione: %1</translation>
    </message>
    <message>
        <source>Browse Learning Materials: </source>
        <translation>Sfoglia il materiale didattico: </translation>
    </message>
    <message>
        <source>Add to graph</source>
        <translation>Aggiungi al grafo</translation>
    </message>
    <message>
        <source>Add this Learning Material to the current Learning activity execution.</source>
        <translation>Aggiungi questo materiale didattico all&apos;esecuzione dell&apos;attività di apprendimento corrente.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Materials.</source>
        <translation>Aggiorna l&apos;elenco del materiale didattico.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Materials by name.</source>
        <translation>Digitare un testo per filtrare il materiale didattico per nome.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Materials currently stored on the server. Hover over one and click Add to add it to the current Learning activity execution.</source>
        <translation>Questo è l&apos;elenco di tutto il materiale didattico salvato sul server. Passare sopra un elemento e fare clic su «Aggiungi al grafo» per aggiungerlo all&apos;esecuzione dell&apos;attività di apprendimento corrente.</translation>
    </message>
    <message>
        <source>Create Condition</source>
        <translation>Crea una condizione</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplica</translation>
    </message>
    <message>
        <source>Edit Condition</source>
        <translation>Modifica la condizione</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Condizione</translation>
    </message>
    <message>
        <source>No edge: learners with %1 cannot use &quot;%2&quot;, which needs %3.</source>
        <translation>Collegamento impossibile: «%2» richiede «%3», che gli studenti con «%1» non possono usare.</translation>
    </message>
    <message>
        <source>No edge: an edge goes from a Condition to a learning material.</source>
        <translation>Collegamento impossibile: un collegamento va da una condizione a un materiale didattico.</translation>
    </message>
    <message>
        <source>No edge: these two are joined already.</source>
        <translation>Collegamento impossibile: questi due sono già collegati.</translation>
    </message>
    <message>
        <source>No edge: an edge cannot start and end on the same node.</source>
        <translation>Collegamento impossibile: un collegamento non può iniziare e finire sullo stesso nodo.</translation>
    </message>
    <message>
        <source>%1 is in this Learning Activity already</source>
        <translation>«%1» è già in questa attività di apprendimento</translation>
    </message>
    <message>
        <source> or </source>
        <translation> o </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Interactions: %1</source>
        <translation>Interazioni: %1</translation>
    </message>
    <message>
        <source>Device type allowed: %1</source>
        <translation>Tipi di dispositivo ammessi: %1</translation>
    </message>
    <message>
        <source>Mobile/Smartphone/Tablet</source>
        <translation>Dispositivo mobile/Smartphone/Tablet</translation>
    </message>
    <message>
        <source>Desktop/Laptop/Mobile</source>
        <translation>Computer fisso/Portatile/Dispositivo mobile</translation>
    </message>
    <message>
        <source>Desktop/Laptop</source>
        <translation>Computer fisso/Portatile</translation>
    </message>
</context>
<context>
    <name>TvsQLAMConditionWidget</name>
    <message>
        <source>TextLabel</source>
        <translation>Testo</translation>
    </message>
</context>
<context>
    <name>TvsQLAMConditionsEditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra di dialogo</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
</TS>
