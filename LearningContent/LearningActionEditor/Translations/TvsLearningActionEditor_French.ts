<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Talvessa::TvsQLearningActionEditorWidget</name>
    <message>
        <source>The Learning Activity &apos;%1&apos; is no longer on the server: it has been deleted there.</source>
        <translation>L&apos;activité d&apos;apprentissage « %1 » n&apos;est plus sur le serveur : elle y a été supprimée.</translation>
    </message>
    <message>
        <source>The materials and conditions of &apos;%1&apos; could not be read. They are kept as they are until you change the graph.</source>
        <translation>Les matériaux et les conditions de « %1 » n&apos;ont pas pu être lus. Ils sont conservés tels quels tant que vous ne modifiez pas le graphe.</translation>
    </message>
    <message>
        <source>FAILURE: %1 could not be opened as a Learning Activity (%2)</source>
        <translation>ÉCHEC : %1 n&apos;a pas pu être ouvert comme activité d&apos;apprentissage (%2)</translation>
    </message>
    <message>
        <source>Please enter a description.</source>
        <translation>Veuillez saisir une description.</translation>
    </message>
    <message>
        <source>Change the description of the current learning activity.</source>
        <translation>Modifier la description de l&apos;activité d&apos;apprentissage actuelle.</translation>
    </message>
    <message>
        <source>Rename the current learning activity.</source>
        <translation>Renommer l&apos;activité d&apos;apprentissage actuelle.</translation>
    </message>
    <message>
        <source>In the Categories tab, select the categories this Learning activity corresponds to.
In the Execution tab:
Right-click in the blank space of the edition area to create a new Condition node.
Right-click a node or an edge to edit or delete it.Double-click a Condition node to edit it.
Drag and drop a node with the left mouse button to move it around.
Drag and drop from a node to another with the right mouse button to create an edge between the two nodes. You can only create edges between Conditions and from a Condition to a Learning Material node.
Hover over a Learning Material node to see more information about it.</source>
        <translation>Dans la liste Catégories, cochez les catégories auxquelles correspond cette activité d&apos;apprentissage.
Dans la zone d&apos;exécution :
Cliquez avec le bouton droit dans l&apos;espace vide de la zone d&apos;édition pour créer un nouveau nœud Condition.
Cliquez avec le bouton droit sur un nœud ou un arc pour le modifier ou le supprimer. Double-cliquez sur un nœud Condition pour le modifier.
Faites glisser un nœud avec le bouton gauche de la souris pour le déplacer.
Faites glisser d&apos;un nœud à un autre avec le bouton droit de la souris pour créer un arc entre les deux nœuds. Les arcs ne peuvent relier que des conditions entre elles, ou une condition à un nœud de matériel pédagogique.
Survolez un nœud de matériel pédagogique pour en savoir plus.</translation>
    </message>
    <message>
        <source>%1 (Learning Activity)</source>
        <translation>%1 (activité)</translation>
    </message>
    <message>
        <source>%1 (Learning activity)</source>
        <translation>%1 (activité)</translation>
    </message>
    <message>
        <source>New Learning Activity</source>
        <translation>Nouvelle activité d&apos;apprentissage</translation>
    </message>
    <message>
        <source>learning activity</source>
        <translation>activité d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Do you want to save the learning activity %1?</source>
        <translation>Voulez-vous enregistrer l&apos;activité d&apos;apprentissage « %1 » ?</translation>
    </message>
    <message>
        <source>Learning activities</source>
        <translation>Activités d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Select a Learning activity: </source>
        <translation>Sélectionnez une activité d&apos;apprentissage : </translation>
    </message>
    <message>
        <source>Open this Learning activity in the editor.</source>
        <translation>Ouvrir cette activité d&apos;apprentissage dans l&apos;éditeur.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning activities.</source>
        <translation>Actualiser la liste des activités d&apos;apprentissage.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning activities by name.</source>
        <translation>Saisissez un texte pour filtrer les activités d&apos;apprentissage par nom.</translation>
    </message>
    <message>
        <source>This is the list of all Learning activities currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation>Voici la liste de toutes les activités d&apos;apprentissage enregistrées sur le serveur. Survolez-en une et cliquez sur Ouvrir pour l&apos;ouvrir dans l&apos;éditeur.</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>Fichiers JSON (*.json)</translation>
    </message>
    <message>
        <source>Metadata edition</source>
        <translation>Édition des métadonnées</translation>
    </message>
</context>
<context>
    <name>TvsQLearningActionEditorWidget</name>
    <message>
        <source>Create a new Learning Activity.</source>
        <translation>Créer une nouvelle activité d&apos;apprentissage.</translation>
    </message>
    <message>
        <source>Open a Learning Activity from the cloud.</source>
        <translation>Ouvrir une activité d&apos;apprentissage depuis le nuage.</translation>
    </message>
    <message>
        <source>Save the current Learning Activity to the cloud.</source>
        <translation>Enregistrer l&apos;activité d&apos;apprentissage actuelle dans le nuage.</translation>
    </message>
    <message>
        <source>Open a Learning Activity from a file.</source>
        <translation>Ouvrir une activité d&apos;apprentissage depuis un fichier.</translation>
    </message>
    <message>
        <source>Save the current Learning Activity to a file.</source>
        <translation>Enregistrer l&apos;activité d&apos;apprentissage actuelle dans un fichier.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learning Activity</source>
        <translation>Ajouter des métadonnées à l&apos;activité d&apos;apprentissage</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Catégories</translation>
    </message>
</context>
</TS>
