<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Talvessa::TvsQLearningActionEditorWidget</name>
    <message>
        <source>The Learning Activity &apos;%1&apos; is no longer on the server: it has been deleted there.</source>
        <translation>L&apos;attività di apprendimento «%1» non è più sul server: vi è stata eliminata.</translation>
    </message>
    <message>
        <source>The materials and conditions of &apos;%1&apos; could not be read. They are kept as they are until you change the graph.</source>
        <translation>I materiali e le condizioni di «%1» non hanno potuto essere letti. Restano come sono finché non modifichi il grafo.</translation>
    </message>
    <message>
        <source>FAILURE: %1 could not be opened as a Learning Activity (%2)</source>
        <translation>NON RIUSCITO: impossibile aprire %1 come attività di apprendimento (%2)</translation>
    </message>
    <message>
        <source>Please enter a description.</source>
        <translation>Inserisci una descrizione.</translation>
    </message>
    <message>
        <source>Change the description of the current learning activity.</source>
        <translation>Modifica la descrizione dell&apos;attività di apprendimento corrente.</translation>
    </message>
    <message>
        <source>Rename the current learning activity.</source>
        <translation>Rinomina l&apos;attività di apprendimento corrente.</translation>
    </message>
    <message>
        <source>In the Categories tab, select the categories this Learning activity corresponds to.
In the Execution tab:
Right-click in the blank space of the edition area to create a new Condition node.
Right-click a node or an edge to edit or delete it.Double-click a Condition node to edit it.
Drag and drop a node with the left mouse button to move it around.
Drag and drop from a node to another with the right mouse button to create an edge between the two nodes. You can only create edges between Conditions and from a Condition to a Learning Material node.
Hover over a Learning Material node to see more information about it.</source>
        <translation>Nell&apos;elenco Categorie, selezionare le categorie a cui corrisponde questa attività di apprendimento.
Nell&apos;area di esecuzione:
Fare clic con il tasto destro nello spazio vuoto dell&apos;area di modifica per creare un nuovo nodo Condizione.
Fare clic con il tasto destro su un nodo o un arco per modificarlo o eliminarlo. Fare doppio clic su un nodo Condizione per modificarlo.
Trascinare un nodo con il tasto sinistro del mouse per spostarlo.
Trascinare da un nodo a un altro con il tasto destro del mouse per creare un arco tra i due nodi. Gli archi si possono creare solo tra condizioni e da una condizione a un nodo di materiale didattico.
Passare sopra un nodo di materiale didattico per saperne di più.</translation>
    </message>
    <message>
        <source>%1 (Learning Activity)</source>
        <translation>%1 (attività)</translation>
    </message>
    <message>
        <source>%1 (Learning activity)</source>
        <translation>%1 (attività)</translation>
    </message>
    <message>
        <source>New Learning Activity</source>
        <translation>Nuova attività di apprendimento</translation>
    </message>
    <message>
        <source>learning activity</source>
        <translation>attività di apprendimento</translation>
    </message>
    <message>
        <source>Do you want to save the learning activity %1?</source>
        <translation>Salvare l&apos;attività di apprendimento «%1»?</translation>
    </message>
    <message>
        <source>Learning activities</source>
        <translation>Attività di apprendimento</translation>
    </message>
    <message>
        <source>Select a Learning activity: </source>
        <translation>Selezionare un&apos;attività di apprendimento: </translation>
    </message>
    <message>
        <source>Open this Learning activity in the editor.</source>
        <translation>Apri questa attività di apprendimento nell&apos;editor.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning activities.</source>
        <translation>Aggiorna l&apos;elenco delle attività di apprendimento.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning activities by name.</source>
        <translation>Digitare un testo per filtrare le attività di apprendimento per nome.</translation>
    </message>
    <message>
        <source>This is the list of all Learning activities currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation>Questo è l&apos;elenco di tutte le attività di apprendimento salvate sul server. Passare sopra una di esse e fare clic su Apri per aprirla nell&apos;editor.</translation>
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
    <name>TvsQLearningActionEditorWidget</name>
    <message>
        <source>Create a new Learning Activity.</source>
        <translation>Crea una nuova attività di apprendimento.</translation>
    </message>
    <message>
        <source>Open a Learning Activity from the cloud.</source>
        <translation>Apri un&apos;attività di apprendimento dal cloud.</translation>
    </message>
    <message>
        <source>Save the current Learning Activity to the cloud.</source>
        <translation>Salva l&apos;attività di apprendimento corrente nel cloud.</translation>
    </message>
    <message>
        <source>Open a Learning Activity from a file.</source>
        <translation>Apri un&apos;attività di apprendimento da un file.</translation>
    </message>
    <message>
        <source>Save the current Learning Activity to a file.</source>
        <translation>Salva l&apos;attività di apprendimento corrente in un file.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learning Activity</source>
        <translation>Aggiungi metadati all&apos;attività di apprendimento</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categorie</translation>
    </message>
</context>
</TS>
