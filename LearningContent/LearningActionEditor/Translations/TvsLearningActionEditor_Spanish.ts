<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Talvessa::TvsQLearningActionEditorWidget</name>
    <message>
        <source>The Learning Activity &apos;%1&apos; is no longer on the server: it has been deleted there.</source>
        <translation>La actividad de aprendizaje «%1» ya no está en el servidor: se ha eliminado allí.</translation>
    </message>
    <message>
        <source>The materials and conditions of &apos;%1&apos; could not be read. They are kept as they are until you change the graph.</source>
        <translation>No se han podido leer los materiales y las condiciones de «%1». Se conservan tal como están hasta que cambie el grafo.</translation>
    </message>
    <message>
        <source>FAILURE: %1 could not be opened as a Learning Activity (%2)</source>
        <translation>ERROR: no se ha podido abrir %1 como actividad de aprendizaje (%2)</translation>
    </message>
    <message>
        <source>Please enter a description.</source>
        <translation>Introduzca una descripción.</translation>
    </message>
    <message>
        <source>Change the description of the current learning activity.</source>
        <translation>Cambiar la descripción de la actividad de aprendizaje actual.</translation>
    </message>
    <message>
        <source>Rename the current learning activity.</source>
        <translation>Cambiar el nombre de la actividad de aprendizaje actual.</translation>
    </message>
    <message>
        <source>In the Categories tab, select the categories this Learning activity corresponds to.
In the Execution tab:
Right-click in the blank space of the edition area to create a new Condition node.
Right-click a node or an edge to edit or delete it.Double-click a Condition node to edit it.
Drag and drop a node with the left mouse button to move it around.
Drag and drop from a node to another with the right mouse button to create an edge between the two nodes. You can only create edges between Conditions and from a Condition to a Learning Material node.
Hover over a Learning Material node to see more information about it.</source>
        <translation>En la lista Categorías, marque las categorías a las que corresponde esta actividad de aprendizaje.
En el área de ejecución:
Haga clic con el botón derecho en el espacio vacío del área de edición para crear un nuevo nodo Condición.
Haga clic con el botón derecho en un nodo o una arista para editarlo o eliminarlo. Haga doble clic en un nodo Condición para editarlo.
Arrastre un nodo con el botón izquierdo del ratón para moverlo.
Arrastre de un nodo a otro con el botón derecho del ratón para crear una arista entre ambos nodos. Solo se pueden crear aristas entre condiciones y de una condición a un nodo de material didáctico.
Pase el puntero sobre un nodo de material didáctico para ver más información.</translation>
    </message>
    <message>
        <source>%1 (Learning Activity)</source>
        <translation>%1 (actividad)</translation>
    </message>
    <message>
        <source>%1 (Learning activity)</source>
        <translation>%1 (actividad)</translation>
    </message>
    <message>
        <source>New Learning Activity</source>
        <translation>Nueva actividad de aprendizaje</translation>
    </message>
    <message>
        <source>learning activity</source>
        <translation>actividad de aprendizaje</translation>
    </message>
    <message>
        <source>Do you want to save the learning activity %1?</source>
        <translation>¿Desea guardar la actividad de aprendizaje «%1»?</translation>
    </message>
    <message>
        <source>Learning activities</source>
        <translation>Actividades de aprendizaje</translation>
    </message>
    <message>
        <source>Select a Learning activity: </source>
        <translation>Seleccione una actividad de aprendizaje: </translation>
    </message>
    <message>
        <source>Open this Learning activity in the editor.</source>
        <translation>Abrir esta actividad de aprendizaje en el editor.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning activities.</source>
        <translation>Actualizar la lista de actividades de aprendizaje.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning activities by name.</source>
        <translation>Escriba un texto para filtrar las actividades de aprendizaje por nombre.</translation>
    </message>
    <message>
        <source>This is the list of all Learning activities currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation>Esta es la lista de todas las actividades de aprendizaje guardadas en el servidor. Pase el puntero sobre una y haga clic en Abrir para abrirla en el editor.</translation>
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
    <name>TvsQLearningActionEditorWidget</name>
    <message>
        <source>Create a new Learning Activity.</source>
        <translation>Crear una nueva actividad de aprendizaje.</translation>
    </message>
    <message>
        <source>Open a Learning Activity from the cloud.</source>
        <translation>Abrir una actividad de aprendizaje desde la nube.</translation>
    </message>
    <message>
        <source>Save the current Learning Activity to the cloud.</source>
        <translation>Guardar la actividad de aprendizaje actual en la nube.</translation>
    </message>
    <message>
        <source>Open a Learning Activity from a file.</source>
        <translation>Abrir una actividad de aprendizaje desde un archivo.</translation>
    </message>
    <message>
        <source>Save the current Learning Activity to a file.</source>
        <translation>Guardar la actividad de aprendizaje actual en un archivo.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learning Activity</source>
        <translation>Añadir metadatos a la actividad de aprendizaje</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categorías</translation>
    </message>
</context>
</TS>
