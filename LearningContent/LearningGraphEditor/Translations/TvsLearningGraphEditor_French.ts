<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Talvessa::TvsQLearningGraphEditorWidget</name>
    <message>
        <source>%1 is in this Learning Scenario already</source>
        <translation>« %1 » figure déjà dans ce scénario d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Please enter a description.</source>
        <translation>Veuillez saisir une description.</translation>
    </message>
    <message>
        <source>Change the description of the current Learning Scenario.</source>
        <translation>Modifier la description du scénario d&apos;apprentissage actuel.</translation>
    </message>
    <message>
        <source>Rename the current Learning Scenario.</source>
        <translation>Renommer le scénario d&apos;apprentissage actuel.</translation>
    </message>
    <message>
        <source>Right-click in the blank space of the edition area to create a new node (Learning Goal or Learning objective).
Right-click a node or an edge to edit or delete it. Double-click a Learning objective node to open it in an editor.
Drag and drop a node with the left mouse button to move it around.
Drag and drop from a node to another with the right mouse button to create an edge between the two nodes. You can only create edges between Learning Goals and from a Learning objective to a Learning Goal.</source>
        <translation>Cliquez avec le bouton droit dans l&apos;espace vide de la zone d&apos;édition pour créer un nouveau nœud (but d&apos;apprentissage ou objectif d&apos;apprentissage).
Cliquez avec le bouton droit sur un nœud ou un arc pour le modifier ou le supprimer. Double-cliquez sur un nœud d&apos;objectif d&apos;apprentissage pour l&apos;ouvrir dans un éditeur.
Faites glisser un nœud avec le bouton gauche de la souris pour le déplacer.
Faites glisser d&apos;un nœud à un autre avec le bouton droit de la souris pour créer un arc entre les deux nœuds. Les arcs ne peuvent relier que des buts d&apos;apprentissage entre eux, ou un objectif d&apos;apprentissage à un but d&apos;apprentissage.</translation>
    </message>
    <message>
        <source>Create Learning Goal</source>
        <translation>Créer un but d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Create Learning objective</source>
        <translation>Créer un objectif d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Open in an editor...</source>
        <translation>Ouvrir dans un éditeur...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Browse Learning objectives: </source>
        <translation>Parcourir les objectifs d&apos;apprentissage : </translation>
    </message>
    <message>
        <source>Add to graph</source>
        <translation>Ajouter au graphe</translation>
    </message>
    <message>
        <source>Add this Learning objective to the current Learning Scenario.</source>
        <translation>Ajouter cet objectif d&apos;apprentissage au scénario d&apos;apprentissage actuel.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning objectives.</source>
        <translation>Actualiser la liste des objectifs d&apos;apprentissage.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning objectives by name.</source>
        <translation>Saisissez un texte pour filtrer les objectifs d&apos;apprentissage par nom.</translation>
    </message>
    <message>
        <source>This is the list of all Learning objectives currently stored on the server. Hover over one and click Add to add it to the current Learning Scenario.</source>
        <translation>Voici la liste de tous les objectifs d&apos;apprentissage enregistrés sur le serveur. Survolez-en un et cliquez sur Ajouter pour l&apos;ajouter au scénario d&apos;apprentissage actuel.</translation>
    </message>
    <message>
        <source>New Learning Scenario</source>
        <translation>Nouveau scénario d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Learning Scenario</source>
        <translation>Scénario d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Do you want to save the Learning Scenario %1?</source>
        <translation>Voulez-vous enregistrer le scénario d&apos;apprentissage « %1 » ?</translation>
    </message>
    <message>
        <source>Learning Goal</source>
        <translation>But d&apos;apprentissage</translation>
    </message>
    <message>
        <source>The Learning Scenario &apos;%1&apos; is valid</source>
        <translation>Le scénario d&apos;apprentissage « %1 » est valide</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; must contain a Learning Activity to be valid</source>
        <translation>L&apos;objectif d&apos;apprentissage « %1 » doit contenir une activité d&apos;apprentissage pour être valide</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; must contain an execution to be valid</source>
        <translation>L&apos;activité d&apos;apprentissage « %1 » doit contenir une exécution pour être valide</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; execution must contain a PA condition to be valid</source>
        <translation>L&apos;exécution de l&apos;activité d&apos;apprentissage « %1 » doit contenir une condition PA pour être valide</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; execution must contain a condition &apos;%2&apos; to be valid</source>
        <translation>L&apos;exécution de l&apos;activité d&apos;apprentissage « %1 » doit contenir une condition « %2 » pour être valide</translation>
    </message>
    <message>
        <source>Learning Scenarios</source>
        <translation>Scénarios d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Select a Learning Scenario: </source>
        <translation>Choisissez un scénario d&apos;apprentissage : </translation>
    </message>
    <message>
        <source>Open this Learning Scenario in the editor.</source>
        <translation>Ouvrir ce scénario d&apos;apprentissage dans l&apos;éditeur.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Scenarios.</source>
        <translation>Actualiser la liste des scénarios d&apos;apprentissage.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Scenarios by name.</source>
        <translation>Saisissez un texte pour filtrer les scénarios d&apos;apprentissage par nom.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Scenarios currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation>Voici la liste de tous les scénarios d&apos;apprentissage enregistrés sur le serveur. Survolez-en un et cliquez sur Ouvrir pour l&apos;ouvrir dans l&apos;éditeur.</translation>
    </message>
    <message>
        <source>GRAPHSON files (*.graphson)</source>
        <translation>Fichiers GRAPHSON (*.graphson)</translation>
    </message>
    <message>
        <source>FAILURE: %1 could not be opened as a Learning Scenario (%2)</source>
        <translation>ÉCHEC : %1 n&apos;a pas pu être ouvert comme scénario d&apos;apprentissage (%2)</translation>
    </message>
    <message>
        <source>its vertices or edges are not lists</source>
        <translation>ses sommets ou ses arêtes ne sont pas des listes</translation>
    </message>
    <message>
        <source>a vertex has no identifier</source>
        <translation>un sommet n&apos;a pas d&apos;identifiant</translation>
    </message>
    <message>
        <source>two vertices share the identifier %1</source>
        <translation>deux sommets partagent l&apos;identifiant %1</translation>
    </message>
    <message>
        <source>the edge %1 joins a vertex the graph does not hold</source>
        <translation>l&apos;arête %1 relie un sommet que le graphe ne contient pas</translation>
    </message>
    <message>
        <source>the edge %1 leads into a Learning objective</source>
        <translation>l&apos;arête %1 mène à un objectif d&apos;apprentissage</translation>
    </message>
    <message>
        <source>%1 (Learning Scenario)</source>
        <translation>%1 (scénario)</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Chargement...</translation>
    </message>
    <message>
        <source>Node settings</source>
        <translation>Paramètres du nœud</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Saisir le nom</translation>
    </message>
    <message>
        <source>Edge settings</source>
        <translation>Paramètres de l&apos;arête</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Poids</translation>
    </message>
    <message>
        <source>Missing on the server</source>
        <translation>Absent du serveur</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; is not on the server: delete it from the Learning Scenario.</source>
        <translation>L&apos;objectif d&apos;apprentissage « %1 » n&apos;est pas sur le serveur : supprimez-le du scénario d&apos;apprentissage.</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; could not be read from the server.</source>
        <translation>L&apos;objectif d&apos;apprentissage « %1 » n&apos;a pas pu être lu sur le serveur.</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; could not be read from the server.</source>
        <translation>L&apos;activité d&apos;apprentissage « %1 » n&apos;a pas pu être lue sur le serveur.</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; is still being read from the server: check again once it has arrived.</source>
        <translation>L&apos;objectif d&apos;apprentissage « %1 » est encore en cours de lecture sur le serveur : vérifiez de nouveau une fois qu&apos;il est arrivé.</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; is still being read from the server: check again once it has arrived.</source>
        <translation>L&apos;activité d&apos;apprentissage « %1 » est encore en cours de lecture sur le serveur : vérifiez de nouveau une fois qu&apos;elle est arrivée.</translation>
    </message>
    <message>
        <source>No edge: these two are joined already.</source>
        <translation>Pas d&apos;arête : ces deux nœuds sont déjà reliés.</translation>
    </message>
    <message>
        <source>No edge: an edge cannot start and end on the same node.</source>
        <translation>Pas d&apos;arête : une arête ne peut pas commencer et finir sur le même nœud.</translation>
    </message>
    <message>
        <source>No edge: an edge may leave a Learning objective but never end on one.</source>
        <translation>Pas d&apos;arête : une arête peut partir d&apos;un objectif d&apos;apprentissage mais jamais y aboutir.</translation>
    </message>
    <message>
        <source>Metadata edition</source>
        <translation>Édition des métadonnées</translation>
    </message>
</context>
<context>
    <name>TvsQLearningGraphEditorWidget</name>
    <message>
        <source>Create a new Learning Graph.</source>
        <translation>Créer un nouveau scénario d&apos;apprentissage.</translation>
    </message>
    <message>
        <source>Open a Learning Graph from the cloud.</source>
        <translation>Ouvrir un scénario d&apos;apprentissage depuis le nuage.</translation>
    </message>
    <message>
        <source>Save the current Learning Graph to the cloud.</source>
        <translation>Enregistrer le scénario d&apos;apprentissage actuel dans le nuage.</translation>
    </message>
    <message>
        <source>Open a Learning Graph from a file.</source>
        <translation>Ouvrir un scénario d&apos;apprentissage depuis un fichier.</translation>
    </message>
    <message>
        <source>Save the current Learning Graph to a file.</source>
        <translation>Enregistrer le scénario d&apos;apprentissage actuel dans un fichier.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learning Scenario</source>
        <translation>Ajouter des métadonnées au scénario d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Check the validity of the Learning Scenario</source>
        <translation>Vérifier la validité du scénario d&apos;apprentissage</translation>
    </message>
</context>
<context>
    <name>TvsQSmartLearningAtomNodeEditionWidget</name>
    <message>
        <source>Name: </source>
        <translation>Nom : </translation>
    </message>
    <message>
        <source>Open in SLA Editor</source>
        <translation>Ouvrir dans l&apos;éditeur de SLA</translation>
    </message>
</context>
</TS>
