<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Talvessa::TvsQLearningGraphEditorWidget</name>
    <message>
        <source>%1 is in this Learning Scenario already</source>
        <translation>«%1» è già in questo scenario di apprendimento</translation>
    </message>
    <message>
        <source>Please enter a description.</source>
        <translation>Inserisci una descrizione.</translation>
    </message>
    <message>
        <source>Change the description of the current Learning Scenario.</source>
        <translation>Modifica la descrizione dello scenario di apprendimento corrente.</translation>
    </message>
    <message>
        <source>Rename the current Learning Scenario.</source>
        <translation>Rinomina lo scenario di apprendimento corrente.</translation>
    </message>
    <message>
        <source>Right-click in the blank space of the edition area to create a new node (Learning Goal or Learning objective).
Right-click a node or an edge to edit or delete it. Double-click a Learning objective node to open it in an editor.
Drag and drop a node with the left mouse button to move it around.
Drag and drop from a node to another with the right mouse button to create an edge between the two nodes. You can only create edges between Learning Goals and from a Learning objective to a Learning Goal.</source>
        <translation>Fare clic con il tasto destro nello spazio vuoto dell&apos;area di modifica per creare un nuovo nodo (traguardo di apprendimento o obiettivo di apprendimento).
Fare clic con il tasto destro su un nodo o un arco per modificarlo o eliminarlo. Fare doppio clic su un nodo di obiettivo di apprendimento per aprirlo in un editor.
Trascinare un nodo con il tasto sinistro del mouse per spostarlo.
Trascinare da un nodo a un altro con il tasto destro del mouse per creare un arco tra i due nodi. Gli archi si possono creare solo tra traguardi di apprendimento e da un obiettivo di apprendimento a un traguardo di apprendimento.</translation>
    </message>
    <message>
        <source>Create Learning Goal</source>
        <translation>Crea un traguardo di apprendimento</translation>
    </message>
    <message>
        <source>Create Learning objective</source>
        <translation>Crea un obiettivo di apprendimento</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>Open in an editor...</source>
        <translation>Apri in un editor...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Browse Learning objectives: </source>
        <translation>Sfoglia gli obiettivi di apprendimento: </translation>
    </message>
    <message>
        <source>Add to graph</source>
        <translation>Aggiungi al grafo</translation>
    </message>
    <message>
        <source>Add this Learning objective to the current Learning Scenario.</source>
        <translation>Aggiungi questo obiettivo di apprendimento allo scenario di apprendimento corrente.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning objectives.</source>
        <translation>Aggiorna l&apos;elenco degli obiettivi di apprendimento.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning objectives by name.</source>
        <translation>Digitare un testo per filtrare gli obiettivi di apprendimento per nome.</translation>
    </message>
    <message>
        <source>This is the list of all Learning objectives currently stored on the server. Hover over one and click Add to add it to the current Learning Scenario.</source>
        <translation>Questo è l&apos;elenco di tutti gli obiettivi di apprendimento salvati sul server. Passare sopra uno di essi e fare clic su Aggiungi per aggiungerlo allo scenario di apprendimento corrente.</translation>
    </message>
    <message>
        <source>New Learning Scenario</source>
        <translation>Nuovo scenario di apprendimento</translation>
    </message>
    <message>
        <source>Learning Scenario</source>
        <translation>Scenario di apprendimento</translation>
    </message>
    <message>
        <source>Do you want to save the Learning Scenario %1?</source>
        <translation>Salvare lo scenario di apprendimento «%1»?</translation>
    </message>
    <message>
        <source>Learning Goal</source>
        <translation>Traguardo di apprendimento</translation>
    </message>
    <message>
        <source>The Learning Scenario &apos;%1&apos; is valid</source>
        <translation>Lo scenario di apprendimento «%1» è valido</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; must contain a Learning Activity to be valid</source>
        <translation>L&apos;obiettivo di apprendimento «%1» deve contenere un&apos;attività di apprendimento per essere valido</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; must contain an execution to be valid</source>
        <translation>L&apos;attività di apprendimento «%1» deve contenere un&apos;esecuzione per essere valida</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; execution must contain a PA condition to be valid</source>
        <translation>L&apos;esecuzione dell&apos;attività di apprendimento «%1» deve contenere una condizione PA per essere valida</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; execution must contain a condition &apos;%2&apos; to be valid</source>
        <translation>L&apos;esecuzione dell&apos;attività di apprendimento «%1» deve contenere una condizione «%2» per essere valida</translation>
    </message>
    <message>
        <source>Learning Scenarios</source>
        <translation>Scenari di apprendimento</translation>
    </message>
    <message>
        <source>Select a Learning Scenario: </source>
        <translation>Seleziona uno scenario di apprendimento: </translation>
    </message>
    <message>
        <source>Open this Learning Scenario in the editor.</source>
        <translation>Apri questo scenario di apprendimento nell&apos;editor.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Scenarios.</source>
        <translation>Aggiorna l&apos;elenco degli scenari di apprendimento.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Scenarios by name.</source>
        <translation>Digitare un testo per filtrare gli scenari di apprendimento per nome.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Scenarios currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation>Questo è l&apos;elenco di tutti gli scenari di apprendimento salvati sul server. Passare sopra uno di essi e fare clic su Apri per aprirlo nell&apos;editor.</translation>
    </message>
    <message>
        <source>GRAPHSON files (*.graphson)</source>
        <translation>File GRAPHSON (*.graphson)</translation>
    </message>
    <message>
        <source>FAILURE: %1 could not be opened as a Learning Scenario (%2)</source>
        <translation>NON RIUSCITO: impossibile aprire %1 come scenario di apprendimento (%2)</translation>
    </message>
    <message>
        <source>its vertices or edges are not lists</source>
        <translation>i suoi vertici o archi non sono elenchi</translation>
    </message>
    <message>
        <source>a vertex has no identifier</source>
        <translation>un vertice non ha identificatore</translation>
    </message>
    <message>
        <source>two vertices share the identifier %1</source>
        <translation>due vertici condividono l&apos;identificatore %1</translation>
    </message>
    <message>
        <source>the edge %1 joins a vertex the graph does not hold</source>
        <translation>l&apos;arco %1 collega un vertice che il grafo non contiene</translation>
    </message>
    <message>
        <source>the edge %1 leads into a Learning objective</source>
        <translation>l&apos;arco %1 porta a un obiettivo di apprendimento</translation>
    </message>
    <message>
        <source>%1 (Learning Scenario)</source>
        <translation>%1 (scenario)</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Node settings</source>
        <translation>Impostazioni del nodo</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Inserire il nome</translation>
    </message>
    <message>
        <source>Edge settings</source>
        <translation>Impostazioni dell&apos;arco</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>Missing on the server</source>
        <translation>Assente dal server</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; is not on the server: delete it from the Learning Scenario.</source>
        <translation>L&apos;obiettivo di apprendimento «%1» non è sul server: eliminarlo dallo scenario di apprendimento.</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; could not be read from the server.</source>
        <translation>Impossibile leggere dal server l&apos;obiettivo di apprendimento «%1».</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; could not be read from the server.</source>
        <translation>Impossibile leggere dal server l&apos;attività di apprendimento «%1».</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; is still being read from the server: check again once it has arrived.</source>
        <translation>L&apos;obiettivo di apprendimento «%1» è ancora in lettura dal server: controlla di nuovo quando sarà arrivato.</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; is still being read from the server: check again once it has arrived.</source>
        <translation>L&apos;attività di apprendimento «%1» è ancora in lettura dal server: controlla di nuovo quando sarà arrivata.</translation>
    </message>
    <message>
        <source>No edge: these two are joined already.</source>
        <translation>Nessun arco: questi due sono già collegati.</translation>
    </message>
    <message>
        <source>No edge: an edge cannot start and end on the same node.</source>
        <translation>Nessun arco: un arco non può iniziare e finire sullo stesso nodo.</translation>
    </message>
    <message>
        <source>No edge: an edge may leave a Learning objective but never end on one.</source>
        <translation>Nessun arco: un arco può partire da un obiettivo di apprendimento ma mai terminare su uno.</translation>
    </message>
    <message>
        <source>Metadata edition</source>
        <translation>Modifica dei metadati</translation>
    </message>
</context>
<context>
    <name>TvsQLearningGraphEditorWidget</name>
    <message>
        <source>Create a new Learning Graph.</source>
        <translation>Crea un nuovo scenario di apprendimento.</translation>
    </message>
    <message>
        <source>Open a Learning Graph from the cloud.</source>
        <translation>Apri uno scenario di apprendimento dal cloud.</translation>
    </message>
    <message>
        <source>Save the current Learning Graph to the cloud.</source>
        <translation>Salva lo scenario di apprendimento corrente nel cloud.</translation>
    </message>
    <message>
        <source>Open a Learning Graph from a file.</source>
        <translation>Apri uno scenario di apprendimento da un file.</translation>
    </message>
    <message>
        <source>Save the current Learning Graph to a file.</source>
        <translation>Salva lo scenario di apprendimento corrente in un file.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learning Scenario</source>
        <translation>Aggiungi metadati allo scenario di apprendimento</translation>
    </message>
    <message>
        <source>Check the validity of the Learning Scenario</source>
        <translation>Verifica la validità dello scenario di apprendimento</translation>
    </message>
</context>
<context>
    <name>TvsQSmartLearningAtomNodeEditionWidget</name>
    <message>
        <source>Name: </source>
        <translation>Nome: </translation>
    </message>
    <message>
        <source>Open in SLA Editor</source>
        <translation>Apri nell&apos;editor SLA</translation>
    </message>
</context>
</TS>
