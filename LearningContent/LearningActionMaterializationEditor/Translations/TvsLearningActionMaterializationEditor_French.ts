<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Talvessa::TvsQLAMConditionWidget</name>
    <message>
        <source>Learner</source>
        <translation>Apprenant</translation>
    </message>
    <message>
        <source>Global Disabilities</source>
        <translation>Handicaps</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>Environnement</translation>
    </message>
    <message>
        <source>Platform Agent</source>
        <translation>Agent de la plateforme</translation>
    </message>
    <message>
        <source>Difficulty</source>
        <translation>Difficulté</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQLAMConditionsEditorDialog</name>
    <message>
        <source>Select the conditions that you want this Condition node to fullfil.</source>
        <translation>Sélectionnez les conditions que ce nœud Condition doit remplir.</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQLearningActionMaterializationEditorWidget</name>
    <message>
        <source>Identifier: %1</source>
        <translation>Identifiant : %1</translation>
    </message>
    <message>
        <source>Description: %1</source>
        <translation>Description : %1</translation>
    </message>
    <message>
        <source>Browse Learning Materials: </source>
        <translation>Parcourir le matériel pédagogique : </translation>
    </message>
    <message>
        <source>Add to graph</source>
        <translation>Ajouter au graphe</translation>
    </message>
    <message>
        <source>Add this Learning Material to the current Learning activity execution.</source>
        <translation>Ajouter ce matériel pédagogique à l&apos;exécution de l&apos;activité d&apos;apprentissage actuelle.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Materials.</source>
        <translation>Actualiser la liste du matériel pédagogique.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Materials by name.</source>
        <translation>Saisissez un texte pour filtrer le matériel pédagogique par nom.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Materials currently stored on the server. Hover over one and click Add to add it to the current Learning activity execution.</source>
        <translation>Voici la liste de tout le matériel pédagogique enregistré sur le serveur. Survolez-en un et cliquez sur « Ajouter au graphe » pour l&apos;ajouter à l&apos;exécution de l&apos;activité d&apos;apprentissage actuelle.</translation>
    </message>
    <message>
        <source>Create Condition</source>
        <translation>Créer une condition</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliquer</translation>
    </message>
    <message>
        <source>Edit Condition</source>
        <translation>Modifier la condition</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Condition</translation>
    </message>
    <message>
        <source>No edge: learners with %1 cannot use &quot;%2&quot;, which needs %3.</source>
        <translation>Liaison impossible : « %2 » demande « %3 », que les apprenants avec « %1 » ne peuvent pas utiliser.</translation>
    </message>
    <message>
        <source>No edge: an edge goes from a Condition to a learning material.</source>
        <translation>Liaison impossible : un lien va d&apos;une condition vers un matériel pédagogique.</translation>
    </message>
    <message>
        <source>No edge: these two are joined already.</source>
        <translation>Liaison impossible : ces deux éléments sont déjà reliés.</translation>
    </message>
    <message>
        <source>No edge: an edge cannot start and end on the same node.</source>
        <translation>Liaison impossible : un lien ne peut pas commencer et finir sur le même nœud.</translation>
    </message>
    <message>
        <source>%1 is in this Learning Activity already</source>
        <translation>« %1 » figure déjà dans cette activité d&apos;apprentissage</translation>
    </message>
    <message>
        <source> or </source>
        <translation> ou </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>Interactions: %1</source>
        <translation>Interactions : %1</translation>
    </message>
    <message>
        <source>Device type allowed: %1</source>
        <translation>Types d&apos;appareils autorisés : %1</translation>
    </message>
    <message>
        <source>Mobile/Smartphone/Tablet</source>
        <translation>Mobile/Smartphone/Tablette</translation>
    </message>
    <message>
        <source>Desktop/Laptop/Mobile</source>
        <translation>Ordinateur fixe/Ordinateur portable/Mobile</translation>
    </message>
    <message>
        <source>Desktop/Laptop</source>
        <translation>Ordinateur fixe/Ordinateur portable</translation>
    </message>
</context>
<context>
    <name>TvsQLAMConditionWidget</name>
    <message>
        <source>TextLabel</source>
        <translation>Texte</translation>
    </message>
</context>
<context>
    <name>TvsQLAMConditionsEditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
</TS>
