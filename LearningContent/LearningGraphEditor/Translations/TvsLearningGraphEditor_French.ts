<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Talvessa::TvsQLearningGraphEditorWidget</name>
    <message>
        <source>Please enter a description.</source>
        <translation>Veuillez saisir une description.</translation>
    </message>
    <message>
        <source>Change the description of the current Learning Scenario.</source>
        <translation>Modifier la description du scénario d'apprentissage actuel.</translation>
    </message>
    <message>
        <source>Rename the current Learning Scenario.</source>
        <translation>Renommer le scénario d'apprentissage actuel.</translation>
    </message>
    <message>
        <source>Right-click in the blank space of the edition area to create a new node (Learning Goal or Learning objective).
Right-click a node or an edge to edit or delete it. Double-click a Learning objective node to open it in an editor.
Drag and drop a node with the left mouse button to move it around.
Drag and drop from a node to another with the right mouse button to create an edge between the two nodes. You can only create edges between Learning Goals and from a Learning objective to a Learning Goal.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Create Learning Goal</source>
        <translation>Créer un objectif pédagogique</translation>
    </message>
    <message>
        <source>Create Learning objective</source>
        <translation>Créer un objectif d'apprentissage</translation>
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
        <translation>Parcourir les objectifs d'apprentissage : </translation>
    </message>
    <message>
        <source>Add to graph</source>
        <translation>Ajouter au graphe</translation>
    </message>
    <message>
        <source>Add this Learning objective to the current Learning Scenario.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Refresh the list of Learning objectives.</source>
        <translation>Actualiser la liste des objectifs d'apprentissage.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning objectives by name.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>This is the list of all Learning objectives currently stored on the server. Hover over one and click Add to add it to the current Learning Scenario.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>New Learning Scenario</source>
        <translation>Nouveau scénario d'apprentissage</translation>
    </message>
    <message>
        <source>Learning Scenario</source>
        <translation>Scénario d'apprentissage</translation>
    </message>
    <message>
        <source>Learning Goal</source>
        <translation>Objectif pédagogique</translation>
    </message>
    <message>
        <source>The Learning Scenario </source>
        <translation>Le scénario d'apprentissage </translation>
    </message>
    <message>
        <source> is valid</source>
        <translation> est valide</translation>
    </message>
    <message>
        <source>The Learning Objective </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> must contain a Learning Activity to be valid</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>The Learning Activity </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> must contain an execution to be valid</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> execution must contain a PA condition to be valid</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> execution must contain a condition </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> to be valid</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Learning Scenarios</source>
        <translation>Scénarios d'apprentissage</translation>
    </message>
    <message>
        <source>Select a Learning Scenario: </source>
        <translation>Choisissez un scénario d'apprentissage : </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Open this Learning Scenario in the editor.</source>
        <translation>Ouvrir ce scénario d'apprentissage dans l'éditeur.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Scenarios.</source>
        <translation>Actualiser la liste des scénarios d'apprentissage.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Scenarios by name.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>This is the list of all Learning Scenarios currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>GRAPHSON files (*.graphson)</source>
        <translation>Fichiers GRAPHSON (*.graphson)</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>Fichiers JSON (*.json)</translation>
    </message>
    <message>
        <source>FAILURE: </source>
        <translation>ÉCHEC : </translation>
    </message>
    <message>
        <source> could not be opened as a Learning Scenario (code </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Save File</source>
        <translation>Enregistrer le fichier</translation>
    </message>
    <message>
        <source> has not been saved to </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> (code </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SUCCESS: </source>
        <translation>SUCCÈS : </translation>
    </message>
    <message>
        <source> has been successfully saved on server</source>
        <translation> a bien été enregistré sur le serveur</translation>
    </message>
    <message>
        <source> has not been saved on server</source>
        <translation> n'a pas été enregistré sur le serveur</translation>
    </message>
    <message>
        <source> (Learning Scenario)</source>
        <translation> (scénario d'apprentissage)</translation>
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
        <translation>Saisir un nom</translation>
    </message>
    <message>
        <source>Edge settings</source>
        <translation>Paramètres de l'arête</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Poids</translation>
    </message>
</context>
<context>
    <name>TvsQLearningGraphEditorWidget</name>
    <message>
        <source>Create a new Learning Graph.</source>
        <translation>Créer un nouveau graphe d'apprentissage.</translation>
    </message>
    <message>
        <source>Open a Learning Graph from the cloud.</source>
        <translation>Ouvrir un graphe d'apprentissage depuis le nuage.</translation>
    </message>
    <message>
        <source>Save the current Learning Graph to the cloud.</source>
        <translation>Enregistrer le graphe d'apprentissage actuel dans le nuage.</translation>
    </message>
    <message>
        <source>Open a Learning Graph from a file.</source>
        <translation>Ouvrir un graphe d'apprentissage depuis un fichier.</translation>
    </message>
    <message>
        <source>Save the current Learning Graph to a file.</source>
        <translation>Enregistrer le graphe d'apprentissage actuel dans un fichier.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learning Scenario</source>
        <translation>Ajouter des métadonnées au scénario d'apprentissage</translation>
    </message>
    <message>
        <source>Check the validity of the Learning Scenario</source>
        <translation>Vérifier la validité du scénario d'apprentissage</translation>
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
        <translation>Ouvrir dans l'éditeur de SLA</translation>
    </message>
</context>
</TS>
