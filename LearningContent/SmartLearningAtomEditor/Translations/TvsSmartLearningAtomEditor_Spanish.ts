<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Talvessa::TvsQLearningActionItemWidget</name>
    <message>
        <source>Edit the name of this Learning Activity.</source>
        <translation>Editar el nombre de esta actividad de aprendizaje.</translation>
    </message>
    <message>
        <source>Double click to edit</source>
        <translation>Doble clic para editar</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQSmartLearningAtomEditorWidget</name>
    <message>
        <source>%1 is in this Learning Objective already</source>
        <translation>«%1» ya está en este objetivo de aprendizaje</translation>
    </message>
    <message>
        <source>FAILURE: %1 could not be opened as a Learning Objective (%2)</source>
        <translation>ERROR: no se ha podido abrir %1 como objetivo de aprendizaje (%2)</translation>
    </message>
    <message>
        <source>Please enter a description.</source>
        <translation>Introduzca una descripción.</translation>
    </message>
    <message>
        <source>Change the description of the current Learning Objective.</source>
        <translation>Cambiar la descripción del objetivo de aprendizaje actual.</translation>
    </message>
    <message>
        <source>Rename the current Learning Objective.</source>
        <translation>Renombrar el objetivo de aprendizaje actual.</translation>
    </message>
    <message>
        <source>Browse Learning Activities: </source>
        <translation>Explorar las actividades de aprendizaje: </translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Add this Learning Activity to the current Learning Objective.</source>
        <translation>Añadir esta actividad de aprendizaje al objetivo de aprendizaje actual.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Activities.</source>
        <translation>Actualizar la lista de actividades de aprendizaje.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Activities by name.</source>
        <translation>Escriba un texto para filtrar las actividades de aprendizaje por nombre.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Activities currently stored on the server. Hover over one and click Add to add it to the current Learning Objective.</source>
        <translation>Esta es la lista de todas las actividades de aprendizaje almacenadas en el servidor. Pase el puntero sobre una y haga clic en Añadir para añadirla al objetivo de aprendizaje actual.</translation>
    </message>
    <message>
        <source>Right-click in the blank space of the edition area to create a new Learning Activity.</source>
        <translation>Haga clic derecho en el espacio vacío del área de edición para crear una nueva actividad de aprendizaje.</translation>
    </message>
    <message>
        <source>Create Learning Activity</source>
        <translation>Crear una actividad de aprendizaje</translation>
    </message>
    <message>
        <source>%1 (Learning Objective)</source>
        <translation>%1 (objetivo)</translation>
    </message>
    <message>
        <source>Learning Activity settings</source>
        <translation>Ajustes de la actividad de aprendizaje</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Learning Activity</source>
        <translation>Actividad de aprendizaje</translation>
    </message>
    <message>
        <source>New Learning Objective</source>
        <translation>Nuevo objetivo de aprendizaje</translation>
    </message>
    <message>
        <source>Learning Objective</source>
        <translation>Objetivo de aprendizaje</translation>
    </message>
    <message>
        <source>Do you want to save the Learning Objective %1?</source>
        <translation>¿Desea guardar el objetivo de aprendizaje «%1»?</translation>
    </message>
    <message>
        <source>Learning Objectives</source>
        <translation>Objetivos de aprendizaje</translation>
    </message>
    <message>
        <source>Select a Learning Objective: </source>
        <translation>Seleccione un objetivo de aprendizaje: </translation>
    </message>
    <message>
        <source>Open this Learning Objective in the editor.</source>
        <translation>Abrir este objetivo de aprendizaje en el editor.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Objectives.</source>
        <translation>Actualizar la lista de objetivos de aprendizaje.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Objectives by name.</source>
        <translation>Escriba un texto para filtrar los objetivos de aprendizaje por nombre.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Objectives currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation>Esta es la lista de todos los objetivos de aprendizaje almacenados en el servidor. Pase el puntero sobre uno y haga clic en Abrir para abrirlo en el editor.</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>Archivos JSON (*.json)</translation>
    </message>
    <message>
        <source>Metadata edition</source>
        <translation>Edición de metadatos</translation>
    </message>
</context>
<context>
    <name>TvsQLearningActionItemWidget</name>
    <message>
        <source>Double click to edit</source>
        <translation>Doble clic para editar</translation>
    </message>
    <message>
        <source>Delete this learning activity from this learning objective.</source>
        <translation>Quitar esta actividad de aprendizaje de este objetivo de aprendizaje.</translation>
    </message>
</context>
<context>
    <name>TvsQSmartLearningAtomEditorWidget</name>
    <message>
        <source>Create a new Learning Objective.</source>
        <translation>Crear un nuevo objetivo de aprendizaje.</translation>
    </message>
    <message>
        <source>Open a Learning Objective from the cloud.</source>
        <translation>Abrir un objetivo de aprendizaje desde la nube.</translation>
    </message>
    <message>
        <source>Save the current Learning Objective to the cloud.</source>
        <translation>Guardar el objetivo de aprendizaje actual en la nube.</translation>
    </message>
    <message>
        <source>Open a Learning Objective from a file.</source>
        <translation>Abrir un objetivo de aprendizaje desde un archivo.</translation>
    </message>
    <message>
        <source>Save the current Learning Objective to a file.</source>
        <translation>Guardar el objetivo de aprendizaje actual en un archivo.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learing Objective</source>
        <translation>Añadir metadatos al objetivo de aprendizaje</translation>
    </message>
</context>
</TS>
